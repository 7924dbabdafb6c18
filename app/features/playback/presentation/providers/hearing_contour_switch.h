#pragma once
// The hearing contour switch: when on, the two preference curves of the stored hearing profile
// become one set of band gains handed to the equalizer service; when off (or without a profile)
// the bands are cleared. The live equalizer adds the engine's bands to what is heard. Part of the
// player notifier's work, kept apart. UI thread only.

#include "app/core/storage/preference_keys.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace torvelina::playback {

struct HearingPreferenceCurves {
    std::map<int, double> leftDb;
    std::map<int, double> rightDb;
};

struct HearingContourDependencies {
    std::function<std::optional<bool>()> readEnabled;  // the stored switch
    std::function<void(bool)> storeEnabled;
    std::function<void(bool)> publishEnabled;  // the switch's provider
    std::function<bool()> hasCurrentTrack;
    std::function<QCoro::Task<>()> restored;  // the restore of the saved playback state
    // None without a stored profile; fails when the stored profile cannot be read.
    std::function<QCoro::Task<Result<std::optional<HearingPreferenceCurves>>>()> readProfile;
    std::function<QCoro::Task<>(std::map<int, double>)> applyBands;
    std::function<QCoro::Task<>()> clearBands;
};

class HearingContourSwitch {
public:
    static inline const QString kPreferenceKey = prefs::audioDnaContourEnabledV1.key();

    explicit HearingContourSwitch(HearingContourDependencies dependencies);
    ~HearingContourSwitch() { alive_->alive = false; }
    HearingContourSwitch(const HearingContourSwitch&) = delete;
    HearingContourSwitch& operator=(const HearingContourSwitch&) = delete;

    QCoro::Task<> setDirizEraContourEnabled(bool enabled);
    // Applies the switch as stored, without waiting (after a queue starts or is restored).
    void applySavedDirizEraContourWhenReady();
    // Whether bands were applied; fails, leaving the bands as they were, when the stored
    // profile cannot be read.
    QCoro::Task<Result<bool>> applyDirizEraContour(bool enabled);

private:
    struct Alive {
        bool alive = true;
    };
    static QCoro::Task<Result<bool>> applySteps(HearingContourDependencies deps, bool enabled);

    HearingContourDependencies deps_;
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
};

}  // namespace torvelina::playback
