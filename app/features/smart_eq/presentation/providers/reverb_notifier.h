#pragma once
// The studio's reverb settings: on/off, space, strength and hall length, kept under the same keys
// the desktop equalizer reads ("reverb_enabled", "reverb_preset", "reverb_intensity",
// "reverb_decay_scale") and read the way it reads them, so both agree on every stored value.
// A strength being dragged is written 140 ms after the last move; disposal writes a pending one
// at once rather than losing it. Each stored change then goes to the output (the sound).

#include "app/core/storage/preferences_store.h"
#include "app/features/eq/domain/reverb_vocabulary.h"
#include "app/features/smart_eq/presentation/providers/live_push_throttle.h"

#include "platform/base/result.h"
#include "platform/state/clock.h"
#include "platform/state/notifier.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace torvelina::smart_eq {

struct ReverbState {
    bool isEnabled = false;
    ReverbPreset preset = ReverbPreset::hall;
    double intensity = kDefaultReverbStrength;  // 0..1
    ReverbDecay decay = ReverbDecay::medium;
    bool operator==(const ReverbState&) const = default;
};

class ReverbNotifier : public Notifier<ReverbState> {
public:
    static constexpr std::chrono::milliseconds kStrengthWriteDelay{140};
    // Where a stored change goes to be heard; none: only stored.
    using Output = std::function<QCoro::Task<Result<void>>(ReverbState)>;

    // Reads the stored settings before returning.
    ReverbNotifier(std::shared_ptr<PreferencesStore> preferences, Clock& clock, Output output = {});

    QCoro::Task<Result<void>> toggle();
    // Publishes the strength (clamped to 0..1; NaN ignored) at once; the write follows 140 ms
    // after the last call.
    void setIntensity(double intensity);
    QCoro::Task<Result<void>> setDecay(ReverbDecay decay);
    QCoro::Task<Result<void>> setPreset(ReverbPreset preset);
    // Hands the current settings to the output.
    QCoro::Task<Result<void>> apply();

protected:
    void onDispose() override { strengthWrite_.flushTrailing(); }

private:
    static QCoro::Task<Result<void>> storeThenApply(std::shared_ptr<void> alive, ReverbNotifier* self, bool stored);
    void writeStrength();

    std::shared_ptr<PreferencesStore> preferences_;
    Output output_;
    LivePushThrottle strengthWrite_;
};

}  // namespace torvelina::smart_eq
