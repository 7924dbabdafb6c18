/*
 * Runs the hearing test as coroutines that publish a busy state, await the tone engine and then
 * publish the outcome. An engine failure is not thrown but becomes a localized errorMessage in the
 * state. The end of the left ear leads back to ear selection, while the end of the right ear
 * builds and saves the profile, so the left ear has to be measured first. The passes behind the
 * profile are kept outside the published state and are cleared by startTest().
 */
#include "app/features/audio_dna/presentation/providers/hearing_test_notifier.h"

#include "app/core/localization/l10n.h"
#include "app/features/audio_dna/domain/diriz_era_calibration.h"
#include "platform/state/async_tasks.h"

#include <algorithm>

namespace torvelina::audio_dna {

namespace {

// Both ears' results are counted together against this number to get the hearing score.
constexpr double kMeasurementsPerProfile = 16.0;

using MessageKey = QString (AppLocalizations::*)() const;

// The pointer to member delays the lookup until the failure happens, so the text uses the language
// of that moment. It is stored as a finished string and does not follow a later change of
// language.
QString failureText(MessageKey message, const std::string& details) {
    const AppLocalizations& texts = L10n::current();
    return texts.errWithDetails((texts.*message)(), QString::fromStdString(details));
}

}  // namespace

// Only stores the dependencies; loading begins in create(), once make_shared has given the
// notifier an owner.
HearingTestNotifier::HearingTestNotifier(HearingTestDependencies dependencies)
    : Notifier(HearingTestState{}), deps_(std::move(dependencies)) {}

std::shared_ptr<HearingTestNotifier> HearingTestNotifier::create(HearingTestDependencies dependencies) {
    auto notifier = std::make_shared<HearingTestNotifier>(std::move(dependencies));
    // Nobody waits for this task, so a caller may see the default state first and the stored
    // profile later.
    startDetached(notifier->restoreSavedProfile(), "loading the hearing profile");
    return notifier;
}

QCoro::Task<> HearingTestNotifier::restoreSavedProfile() {
    // Held in the coroutine's frame across the await, because members are used again after it.
    auto alive = keepAlive();
    auto read = deps_.getProfile();
    const Result<std::optional<HearingProfile>> stored = co_await read;
    // A run the user has begun, or a notifier that is gone, wins over the stored profile.
    if (disposed() || started_) co_return;
    // A failed load keeps the current stage and only adds the message, so a test can still be
    // started.
    if (!stored.ok()) {
        HearingTestState next = copy();
        next.errorMessage = failureText(&AppLocalizations::dnaLoadFailed, stored.errorMessage());
        publish(std::move(next));
        co_return;
    }
    if (!stored.value()) co_return;
    // Starts from a default state rather than a copy, so only the stage and the profile are set.
    HearingTestState next;
    next.stage = TestStage::completed;
    next.completedProfile = *stored.value();
    publish(std::move(next));
}

// Nothing sets started_ back to false, so a stored profile that arrives late cannot replace the
// run. Clearing the passes matters because buildProfile() takes the first pass of each side, which
// would otherwise come from the previous run.
void HearingTestNotifier::startTest() {
    started_ = true;
    leftPasses_.clear();
    rightPasses_.clear();
    publish(HearingTestState{});
}

void HearingTestNotifier::proceedToEarSelection() {
    HearingTestState next = copy();
    next.stage = TestStage::earSelection;
    publish(std::move(next));
}

// Earlier passes stay in their lists, so a further pass is recorded but the profile is still built
// from the first.
void HearingTestNotifier::beginNextPass() { proceedToEarSelection(); }

// Only the stage changes; the profile, results and any error stay in the state.
void HearingTestNotifier::completeTest() {
    HearingTestState next = copy();
    next.stage = TestStage::completed;
    publish(std::move(next));
}

// A call made while a tone is being handled is dropped. There is no suspension between this check
// and the busy state, so a second call on the UI thread cannot slip in between.
QCoro::Task<> HearingTestNotifier::playPracticeTone(TestEar ear) {
    if (state().isPlayingTone) co_return;
    auto alive = keepAlive();
    HearingTestState busy = copy();
    busy.isPlayingTone = true;
    busy.errorMessage.reset();
    publish(std::move(busy));
    deps_.pauseMusic();
    auto played = deps_.engine->playPracticeTone(ear);
    const Result<void> result = co_await played;
    // Copied again after the await, since the state may have changed meanwhile and an older
    // snapshot would undo that.
    HearingTestState next = copy();
    if (!result.ok()) next.errorMessage = failureText(&AppLocalizations::dnaSamplePlayFailed, result.errorMessage());
    next.isPlayingTone = false;
    publish(std::move(next));
}

QCoro::Task<> HearingTestNotifier::startLeftEarTest() { return startEar(TestEar::left); }
QCoro::Task<> HearingTestNotifier::startRightEarTest() { return startEar(TestEar::right); }

QCoro::Task<> HearingTestNotifier::startEar(TestEar ear) {
    auto alive = keepAlive();
    HearingTestState busy = copy();
    busy.stage = ear == TestEar::left ? TestStage::testingLeft : TestStage::testingRight;
    // onEarTestComplete() uses this to decide which side the results belong to, so it is set
    // before the engine starts.
    busy.currentEar = ear;
    busy.isPlayingTone = true;
    busy.errorMessage.reset();
    publish(std::move(busy));
    deps_.pauseMusic();
    auto started = deps_.engine->startTest(ear);
    const Result<void> result = co_await started;
    // Must come before the copy below: it publishes frequency, volume and progress, and a copy
    // taken earlier would overwrite them with old values.
    if (result.ok()) updateProgress();
    HearingTestState next = copy();
    if (!result.ok()) next.errorMessage = failureText(&AppLocalizations::dnaStartError, result.errorMessage());
    next.isPlayingTone = false;
    publish(std::move(next));
}

QCoro::Task<> HearingTestNotifier::onHeard() { return answer(true); }
QCoro::Task<> HearingTestNotifier::onNotHeard() { return answer(false); }

// After the last answer for an ear this also waits for onEarTestComplete(), so with the right ear
// the busy flag is cleared only once the profile has been saved or has failed to save.
QCoro::Task<> HearingTestNotifier::answer(bool heard) {
    auto alive = keepAlive();
    HearingTestState busy = copy();
    busy.isPlayingTone = true;
    publish(std::move(busy));
    auto answered = heard ? deps_.engine->onHeard() : deps_.engine->onNotHeard();
    Result<void> result = co_await answered;
    if (result.ok()) {
        updateProgress();
        if (deps_.engine->earComplete()) {
            auto completed = onEarTestComplete();
            result = co_await completed;
        }
    }
    // Taken after the profile step, so the stage, results and error published by buildProfile()
    // survive.
    HearingTestState next = copy();
    if (!result.ok()) next.errorMessage = failureText(&AppLocalizations::dnaAnswerError, result.errorMessage());
    next.isPlayingTone = false;
    publish(std::move(next));
}

// A repeat is not an answer, so progress and frequency are left as they are.
QCoro::Task<> HearingTestNotifier::repeatTone() {
    auto alive = keepAlive();
    HearingTestState busy = copy();
    busy.isPlayingTone = true;
    publish(std::move(busy));
    auto played = deps_.engine->repeatTone();
    const Result<void> result = co_await played;
    HearingTestState next = copy();
    if (!result.ok()) next.errorMessage = failureText(&AppLocalizations::dnaPlaybackError, result.errorMessage());
    next.isPlayingTone = false;
    publish(std::move(next));
}

// Publishes nothing: the stage stays as it was and the caller has to act on the result.
QCoro::Task<Result<void>> HearingTestNotifier::stopTest() {
    auto alive = keepAlive();
    auto stopped = deps_.engine->stopTest();
    co_return co_await stopped;
}

void HearingTestNotifier::updateProgress() {
    HearingTestState next = copy();
    next.currentFrequency = deps_.engine->currentFrequency();
    next.currentVolume = deps_.engine->currentVolume();
    next.progress = deps_.engine->progress();
    publish(std::move(next));
}

// Without a current ear the results cannot be assigned to a side and are dropped, which still
// counts as success. A failed save is also not returned from here, since buildProfile() reports it
// through the state.
QCoro::Task<Result<void>> HearingTestNotifier::onEarTestComplete() {
    const QList<FrequencyTestResult> results = deps_.engine->getResults();
    if (!state().currentEar) co_return Result<void>::success();
    HearingTestState next = copy();
    if (*state().currentEar == TestEar::left) {
        leftPasses_.append(results);
        next.stage = TestStage::earSelection;
        next.leftEarResults = results;
        publish(std::move(next));
        co_return Result<void>::success();
    }
    rightPasses_.append(results);
    // Published before the build, so the screens can show this stage while the save is pending.
    next.stage = TestStage::buildingProfile;
    next.rightEarResults = results;
    publish(std::move(next));
    auto built = buildProfile();
    co_await built;
    co_return Result<void>::success();
}

// A side without a pass contributes an empty list. The score is the share of expected
// measurements, capped at 1: 8 left and 6 right give 14 / 16 = 0.875, and 8 with 8 give 1.0.
QCoro::Task<> HearingTestNotifier::buildProfile() {
    auto alive = keepAlive();
    const QList<FrequencyTestResult> left = leftPasses_.isEmpty() ? QList<FrequencyTestResult>() : leftPasses_.first();
    const QList<FrequencyTestResult> right =
        rightPasses_.isEmpty() ? QList<FrequencyTestResult>() : rightPasses_.first();
    HearingProfile profile;
    profile.left = left;
    profile.right = right;
    profile.leftFix = DirizEraCalibration::buildPreferenceCurve(left);
    profile.rightFix = DirizEraCalibration::buildPreferenceCurve(right);
    profile.hearingScore = std::clamp(double(left.size() + right.size()) / kMeasurementsPerProfile, 0.0, 1.0);
    const QDateTime created = deps_.now();
    // The id is the creation time in milliseconds since the epoch, taken from the same clock
    // reading as createdAt.
    profile.id = QString::number(created.toMSecsSinceEpoch());
    profile.createdAt = created;
    profile.updatedAt = deps_.now();
    auto saved = deps_.saveProfile(profile);
    const Result<void> result = co_await saved;
    HearingTestState next = copy();
    next.stage = TestStage::results;
    // The stage is results in both cases; a failed save sets only the message, so an unsaved
    // profile is not shown as completed.
    if (result.ok()) {
        next.completedProfile = profile;
        next.leftEarResults = left;
        next.rightEarResults = right;
    } else {
        next.errorMessage = failureText(&AppLocalizations::dnaBuildError, result.errorMessage());
    }
    publish(std::move(next));
}

// Disposal cannot await the release, so it runs as a detached task.
void HearingTestNotifier::onDispose() {
    // The tone in progress stops with the generator's release.
    startDetached(deps_.engine->dispose(), "releasing the tone generator");
}

}  // namespace torvelina::audio_dna
