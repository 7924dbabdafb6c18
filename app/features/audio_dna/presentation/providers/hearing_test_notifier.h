#pragma once
// Drives one run of the hearing test: practice tones, the left ear, the right ear, the profile
// built from both and saved (one profile, replaced by every run). At creation it loads the stored
// profile and shows it, unless a run has begun or the notifier is gone by then. UI thread only.

#include "app/features/audio_dna/domain/hearing_test_engine.h"
#include "app/features/audio_dna/presentation/providers/hearing_test_state.h"
#include "platform/state/notifier.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

namespace torvelina::audio_dna {

using GetHearingProfile = std::function<QCoro::Task<Result<std::optional<HearingProfile>>>()>;
using SaveHearingProfile = std::function<QCoro::Task<Result<void>>(HearingProfile)>;

struct HearingTestDependencies {
    std::shared_ptr<HearingTestEngine> engine;
    GetHearingProfile getProfile;
    SaveHearingProfile saveProfile;
    // Pauses the music before a tone: the tones must be heard alone.
    std::function<void()> pauseMusic = [] {};
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

class HearingTestNotifier : public Notifier<HearingTestState> {
public:
    // Starts loading the stored profile; call `restoreSavedProfile` once the notifier is owned.
    explicit HearingTestNotifier(HearingTestDependencies dependencies);
    static std::shared_ptr<HearingTestNotifier> create(HearingTestDependencies dependencies);

    void startTest();
    void proceedToEarSelection();
    void beginNextPass();
    QCoro::Task<> playPracticeTone(TestEar ear);
    QCoro::Task<> startLeftEarTest();
    QCoro::Task<> startRightEarTest();
    QCoro::Task<> onHeard();
    QCoro::Task<> onNotHeard();
    QCoro::Task<> repeatTone();
    QCoro::Task<Result<void>> stopTest();
    void completeTest();

    // Every completed pass of each side, the first of which builds the profile.
    const QList<QList<FrequencyTestResult>>& leftPasses() const { return leftPasses_; }
    const QList<QList<FrequencyTestResult>>& rightPasses() const { return rightPasses_; }

protected:
    void onDispose() override;

private:
    QCoro::Task<> restoreSavedProfile();
    QCoro::Task<> startEar(TestEar ear);
    QCoro::Task<> answer(bool heard);
    void updateProgress();
    QCoro::Task<Result<void>> onEarTestComplete();
    QCoro::Task<> buildProfile();
    void publish(HearingTestState next) { setState(std::move(next)); }
    HearingTestState copy() const { return state(); }

    HearingTestDependencies deps_;
    bool started_ = false;
    QList<QList<FrequencyTestResult>> leftPasses_;
    QList<QList<FrequencyTestResult>> rightPasses_;
};

}  // namespace torvelina::audio_dna
