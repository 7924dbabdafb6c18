/*
 * Runs the hearing test's notifier over a real engine, a real profile store in a temporary folder
 * and a fake tone generator. Calls on the notifier go to the engine, and the outcome is read from
 * its state: the stage, the results, the profile and the error text. A full run tests the left
 * ear, then the right, then builds and saves a profile, which a notifier created later reads back
 * from the same store. The tasks run on the event loop, so the tests either run each one to its
 * end or wait for a condition.
 */
#include "app/features/audio_dna/data/diriz_era_repository_impl.h"
#include "app/features/audio_dna/presentation/providers/hearing_test_notifier.h"
#include "app/core/localization/l10n.h"
#include "app/features/playback/presentation/providers/player_providers.h"

#include "eq/hearing_test/fake_tone_generator.h"
#include "support/run_task.h"
#include "tests/app/support/box_test_support.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QTest>

namespace torvelina::audio_dna {
namespace {

using testing_support::runTask;

class HearingTestNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The error texts are compared in English, so the language is fixed before a notifier
        // exists.
        L10n::sync(lookupAppLocalizations(u"en").value());
        torvelina::testing::registerApplicationAdapters(records);
        auto opened = records.openBox("hearing_profiles");
        ASSERT_TRUE(opened.ok());
        box = std::make_shared<store::Box<HearingProfileModel>>(opened.value());
        repository = std::make_shared<const DirizEraRepositoryImpl>(box);
    }
    void TearDown() override {
        // A test that has disposed of its notifier and reset the pointer leaves nothing to do
        // here.
        if (notifier) notifier->dispose();
        L10n::resetToStartupStateForTests();
    }

    // Made over the box; `holdLoad` keeps the stored profile's read waiting until it turns false.
    void create(std::shared_ptr<bool> holdLoad = std::make_shared<bool>(false)) {
        HearingTestDependencies deps;
        deps.engine = engine;
        deps.getProfile = [repository = repository, holdLoad] {
            // The coroutine takes the repository and the flag as parameters because its frame
            // keeps copies of those. Captures would live in the lambda object, which is gone once
            // this call returns, while the coroutine may still be waiting.
            return [](std::shared_ptr<const DirizEraRepositoryImpl> repo, std::shared_ptr<bool> hold)
                       -> QCoro::Task<Result<std::optional<HearingProfile>>> {
                while (*hold) co_await delay(std::chrono::milliseconds(1));
                auto read = repo->getProfile();
                co_return co_await read;
            }(repository, holdLoad);
        };
        deps.saveProfile = [repository = repository](HearingProfile p) { return repository->saveProfile(std::move(p)); };
        deps.pauseMusic = [this] { ++pauses; };
        // A fixed time makes the profile's id, which is this number of milliseconds, predictable.
        deps.now = [] { return QDateTime::fromMSecsSinceEpoch(1765700000123); };
        notifier = HearingTestNotifier::create(std::move(deps));
    }
    // With `rightPattern` set, `leftHeard` is ignored and the answers alternate. Each frequency
    // then gets heard, not heard, heard, not heard and ends at 0.20625, against 0.01875 for an ear
    // that always hears, so the two ears differ.
    void answerEar(bool leftHeard, bool rightPattern = false) {
        for (int i = 0; i < 32; ++i) {
            const bool heard = rightPattern ? i % 2 == 0 : leftHeard;
            runTask(heard ? notifier->onHeard() : notifier->onNotHeard());
        }
    }
    void completeRun() {
        notifier->startTest();
        notifier->proceedToEarSelection();
        runTask(notifier->startLeftEarTest());
        answerEar(true);
        runTask(notifier->startRightEarTest());
        answerEar(false, true);
    }
    const HearingTestState& state() const { return notifier->state(); }

    QTemporaryDir dir;
    // Built from the folder's path, so the folder must be declared first; it is also destroyed
    // after the store.
    store::RecordStore records{dir.path()};
    HearingProfileBox box;
    std::shared_ptr<const DirizEraRepositoryImpl> repository;
    std::shared_ptr<testing::FakeToneGenerator> generator = std::make_shared<testing::FakeToneGenerator>();
    std::shared_ptr<HearingTestEngine> engine = std::make_shared<HearingTestEngine>(generator);
    std::shared_ptr<HearingTestNotifier> notifier;
    int pauses = 0;
};

TEST_F(HearingTestNotifierTest, AFullRunStoresTheProfileTheHearingContourReads) {
    create();
    notifier->startTest();
    notifier->proceedToEarSelection();
    EXPECT_EQ(state().stage, TestStage::earSelection);
    runTask(notifier->startLeftEarTest());
    EXPECT_EQ(state().stage, TestStage::testingLeft);
    EXPECT_EQ(state().currentFrequency, 125);
    EXPECT_EQ(pauses, 1) << "the music stops for the tones";
    answerEar(true);
    // The last answer for the left ear leads back to the ear selection, while the last one for the
    // right ear leads to the results.
    EXPECT_EQ(state().stage, TestStage::earSelection);
    EXPECT_EQ(state().leftEarResults.size(), 8);
    EXPECT_FALSE(state().isPlayingTone);
    EXPECT_DOUBLE_EQ(state().progress, 1.0);
    runTask(notifier->startRightEarTest());
    EXPECT_EQ(state().stage, TestStage::testingRight);
    answerEar(false, true);
    ASSERT_EQ(state().stage, TestStage::results);
    ASSERT_TRUE(state().completedProfile);
    const HearingProfile& profile = *state().completedProfile;
    EXPECT_DOUBLE_EQ(profile.hearingScore, 1.0);
    EXPECT_EQ(profile.id, QStringLiteral("1765700000123"));
    EXPECT_EQ(profile.leftFix.size(), 8u);
    EXPECT_EQ(profile.rightFix.size(), 8u);
    EXPECT_EQ(profile.left, state().leftEarResults);
    EXPECT_EQ(profile.right.size(), 8);
    EXPECT_FALSE(state().errorMessage);
    // One stop for each completed ear.
    EXPECT_EQ(generator->stops, 2);

    const auto stored = runTask(repository->getProfile());
    ASSERT_TRUE(stored.ok() && stored.value());
    EXPECT_EQ(stored.value()->leftFix, profile.leftFix);
    // Reads the saved profile the way playback does and checks that the curves it gets are the
    // ones the profile holds.
    const auto curves = runTask(playback::readHearingCurves(repository));
    ASSERT_TRUE(curves.ok() && curves.value());
    EXPECT_EQ(curves.value()->leftDb, profile.leftFix);
    EXPECT_EQ(curves.value()->rightDb, profile.rightFix);

    notifier->completeTest();
    EXPECT_EQ(state().stage, TestStage::completed);
    EXPECT_EQ(state().completedProfile, profile);
    EXPECT_EQ(state().leftEarResults.size(), 8);
}

TEST_F(HearingTestNotifierTest, TheStoredProfileIsShownAtCreationUnlessARunHasBegun) {
    create();
    // The stored profile is read in the background from creation on, so the event loop gets a
    // moment to finish that before the state is checked.
    QTest::qWait(20);
    EXPECT_EQ(state(), HearingTestState{}) << "nothing stored";
    completeRun();
    const HearingProfile saved = *state().completedProfile;
    notifier->dispose();

    create();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().stage == TestStage::completed; }, 2000));
    EXPECT_EQ(state().completedProfile, saved);
    // Only the profile is restored; the lists of the run stay empty, and screens have to take the
    // results from the profile.
    EXPECT_TRUE(state().leftEarResults.isEmpty());
    notifier->dispose();

    // Holds the read open so that the test begins first. When the read then ends with a stored
    // profile, it must not move the state on to the completed stage.
    auto hold = std::make_shared<bool>(true);
    create(hold);
    notifier->startTest();
    *hold = false;
    QTest::qWait(30);
    EXPECT_EQ(state(), HearingTestState{}) << "the run begun wins over the stored profile";
}

TEST_F(HearingTestNotifierTest, FailuresBecomeTheirTexts) {
    create();
    notifier->startTest();
    generator->toneFailure = "device gone";
    runTask(notifier->startLeftEarTest());
    EXPECT_EQ(state().errorMessage, QStringLiteral("Test start error: device gone"));
    // The stage has already changed when the tone fails, and the playing flag is cleared, so the
    // user can still answer or repeat.
    EXPECT_EQ(state().stage, TestStage::testingLeft);
    EXPECT_FALSE(state().isPlayingTone);
    const double progress = state().progress;
    runTask(notifier->onHeard());
    EXPECT_EQ(state().errorMessage, QStringLiteral("Answer processing error: device gone"));
    // The progress shown stays where it was when the tone after an answer fails, although the
    // engine itself has counted that answer.
    EXPECT_DOUBLE_EQ(state().progress, progress);
    runTask(notifier->repeatTone());
    EXPECT_EQ(state().errorMessage, QStringLiteral("Playback error: device gone"));
    runTask(notifier->playPracticeTone(TestEar::left));
    EXPECT_EQ(state().errorMessage, QStringLiteral("Couldn't play the sample: device gone"));
    EXPECT_FALSE(state().isPlayingTone);
}

TEST_F(HearingTestNotifierTest, AFailedStopAfterTheLastAnswerIsRecoveredByTheNextAnswer) {
    create();
    notifier->startTest();
    runTask(notifier->startLeftEarTest());
    generator->stopFailure = "stop refused";
    answerEar(true);
    EXPECT_EQ(state().errorMessage, QStringLiteral("Answer processing error: stop refused"));
    EXPECT_EQ(state().stage, TestStage::testingLeft);
    const int tones = int(generator->tones.size());
    // The stop failure is still set, so this extra answer has to finish the ear without a
    // successful stop. It is not counted as a result: there are still eight.
    runTask(notifier->onHeard());
    EXPECT_EQ(int(generator->tones.size()), tones) << "nothing more is played";
    EXPECT_EQ(state().stage, TestStage::earSelection);
    EXPECT_EQ(state().leftEarResults.size(), 8);
}

TEST_F(HearingTestNotifierTest, APracticeToneDuringAnotherSendsNothingAndDisposalStopsATone) {
    create();
    generator->holding = true;
    // The task runs at once up to its first wait, so the tone is already playing on the next line.
    // It is kept in a variable while it waits.
    auto first = notifier->playPracticeTone(TestEar::right);
    ASSERT_TRUE(generator->tonePlaying);
    EXPECT_TRUE(state().isPlayingTone);
    runTask(notifier->playPracticeTone(TestEar::left));
    EXPECT_EQ(generator->tones.size(), 1);
    notifier->dispose();
    EXPECT_EQ(generator->disposals, 1);
    // Disposal lets go of the held tone, but its loop only notices after its next one-millisecond
    // delay, so the event loop has to run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !generator->tonePlaying; }, 2000)) << "the tone ended with the notifier";
    // Reset so that TearDown does not dispose of it a second time.
    notifier.reset();
}

}  // namespace
}  // namespace torvelina::audio_dna
