/*
 * Drives the search for the quietest tone an ear hears, with a fake generator that records the
 * tones instead of playing them. Starting a test plays the first frequency at 0.3; each answer
 * narrows the range between heard and not heard and plays the middle of what is left. The fourth
 * answer stores the threshold and moves on to the next frequency, and the last answer of an ear
 * stops the generator. The engine and the tests share one generator, so the recorded tones show
 * what each step sent. The final test checks the range rules of the generator's base class by
 * itself.
 */
#include "app/features/audio_dna/domain/hearing_test_engine.h"

#include "eq/hearing_test/fake_tone_generator.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <vector>

namespace torvelina::audio_dna {
namespace {

using testing_support::runTask;

class HearingTestEngineTest : public ::testing::Test {
protected:
    // Declared before the engine, which is built from it; members are initialised in the order of
    // declaration.
    std::shared_ptr<testing::FakeToneGenerator> generator = std::make_shared<testing::FakeToneGenerator>();
    HearingTestEngine engine{generator};

    void answer(bool heard) { ASSERT_TRUE(runTask(heard ? engine.onHeard() : engine.onNotHeard()).ok()); }
    QList<double> playedVolumes() const {
        QList<double> volumes;
        for (const ToneRequest& tone : generator->tones) volumes.append(tone.volume);
        return volumes;
    }
};

struct AnswerCase {
    const char* name;
    std::vector<bool> answers;
    double threshold;
    QList<double> played;
};

TEST_F(HearingTestEngineTest, FourAnswersBisectToTheThreshold) {
    // The range starts as 0 to 1. In the alternating case, heard at 0.3 leaves 0 to 0.3, not heard
    // at 0.15 leaves 0.15 to 0.3, heard at 0.225 and not heard at 0.1875 leave 0.1875 to 0.225,
    // and the middle, 0.20625, is the threshold.
    const std::vector<AnswerCase> cases{
        {"always heard", {true, true, true, true}, 0.01875, {0.3, 0.15, 0.075, 0.0375, 0.3}},
        {"never heard", {false, false, false, false}, 0.95625, {0.3, 0.65, 0.825, 0.9125, 0.3}},
        {"alternating", {true, false, true, false}, 0.20625, {0.3, 0.15, 0.225, 0.1875, 0.3}},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One engine serves all the cases, so the recorded tones are cleared here, and the single
        // result expected below relies on startTest emptying the results of the case before.
        generator->tones.clear();
        ASSERT_TRUE(runTask(engine.startTest(TestEar::left)).ok());
        for (bool heard : c.answers) answer(heard);
        ASSERT_EQ(engine.getResults().size(), 1);
        const FrequencyTestResult result = engine.getResults().first();
        EXPECT_EQ(result.hz, 125);
        EXPECT_DOUBLE_EQ(result.threshold, c.threshold);
        EXPECT_EQ(result.attempts, 4);
        // The last tone is the next frequency's first, at the starting level.
        ASSERT_EQ(playedVolumes().size(), c.played.size());
        for (qsizetype i = 0; i < c.played.size(); ++i) EXPECT_DOUBLE_EQ(playedVolumes()[i], c.played[i]) << i;
        EXPECT_EQ(generator->tones.last().frequencyHz, 250);
        for (const ToneRequest& tone : generator->tones) {
            EXPECT_EQ(tone.ear, TestEar::left);
            EXPECT_EQ(tone.durationMs, 900);
        }
    }
}

TEST_F(HearingTestEngineTest, ThirtyTwoAnswersCompleteAnEarAndStopOnce) {
    ASSERT_TRUE(runTask(engine.startTest(TestEar::right)).ok());
    EXPECT_EQ(engine.currentFrequency(), 125);
    for (int i = 0; i < 32; ++i) {
        // Eight frequencies with four answers each make 32 steps.
        EXPECT_DOUBLE_EQ(engine.progress(), i / 32.0);
        answer(i % 3 == 0);
    }
    EXPECT_DOUBLE_EQ(engine.progress(), 1.0);
    EXPECT_TRUE(engine.earComplete());
    EXPECT_EQ(generator->stops, 1);
    // One tone comes from the start and one after each of the first 31 answers.
    EXPECT_EQ(generator->tones.size(), 32) << "no tone after the last answer";
    const QList<FrequencyTestResult> results = engine.getResults();
    ASSERT_EQ(results.size(), 8);
    for (qsizetype i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].hz, HearingTestEngine::kFrequenciesHz[std::size_t(i)]);
        EXPECT_EQ(results[i].attempts, 4);
    }
    for (const ToneRequest& tone : generator->tones) EXPECT_EQ(tone.ear, TestEar::right);
}

TEST_F(HearingTestEngineTest, RepeatReplaysTheToneWithoutCountingAnAnswer) {
    ASSERT_TRUE(runTask(engine.repeatTone()).ok());
    EXPECT_TRUE(generator->tones.isEmpty()) << "nothing before the first tone";
    ASSERT_TRUE(runTask(engine.startTest(TestEar::left)).ok());
    answer(true);
    const double progress = engine.progress();
    ASSERT_TRUE(runTask(engine.repeatTone()).ok());
    // The tones are the first at 0.3, the one after the answer at 0.15, and its repeat.
    ASSERT_EQ(generator->tones.size(), 3);
    EXPECT_EQ(generator->tones[2], generator->tones[1]);
    EXPECT_DOUBLE_EQ(engine.progress(), progress);
}

TEST_F(HearingTestEngineTest, ASecondEarEmptiesTheResultsButNotAnEarlierCopy) {
    ASSERT_TRUE(runTask(engine.startTest(TestEar::left)).ok());
    for (int i = 0; i < 32; ++i) answer(true);
    // The copy has to keep its eight results when the engine clears its own, since the left ear's
    // are still needed once the right ear's test begins.
    const QList<FrequencyTestResult> left = engine.getResults();
    ASSERT_TRUE(runTask(engine.startTest(TestEar::right)).ok());
    EXPECT_TRUE(engine.getResults().isEmpty());
    EXPECT_EQ(left.size(), 8);
    EXPECT_EQ(engine.frequencyIndex(), 0);
}

TEST_F(HearingTestEngineTest, PracticeToneIsAThousandHertzAtItsOwnLevel) {
    ASSERT_TRUE(runTask(engine.playPracticeTone(TestEar::right)).ok());
    ASSERT_EQ(generator->tones.size(), 1);
    EXPECT_EQ(generator->tones[0], (ToneRequest{1000, 0.45, 900, TestEar::right}));
}

TEST_F(HearingTestEngineTest, AFailedToneKeepsWhatTheStepChanged) {
    // The fake records the request and then fails, so the engine has already changed its state
    // when the error comes back. Neither the start nor the answer is rolled back.
    generator->toneFailure = "no device";
    const Result<void> started = runTask(engine.startTest(TestEar::left));
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.errorMessage(), "no device");
    EXPECT_EQ(engine.frequencyIndex(), 0);
    EXPECT_EQ(engine.currentFrequency(), 125);
    EXPECT_TRUE(engine.getResults().isEmpty());
    EXPECT_FALSE(runTask(engine.onHeard()).ok());
    EXPECT_DOUBLE_EQ(engine.progress(), 1.0 / 32) << "the answer stays counted";
}

struct RangeCase {
    int frequencyHz;
    double volume;
    const char* error;  // none: sent
};

TEST(ToneGeneratorTest, OutOfRangeTonesSendNothing) {
    // Both ranges include their ends, 20 to 20000 Hz and 0 to 1. The row with 19 Hz at 1.1 breaks
    // both rules and expects the frequency error, which fixes the order of the checks.
    const std::vector<RangeCase> cases{
        {19, 0.5, ToneGenerator::kFrequencyRangeError},  {20001, 0.5, ToneGenerator::kFrequencyRangeError},
        {1000, -0.1, ToneGenerator::kVolumeRangeError},  {1000, 1.1, ToneGenerator::kVolumeRangeError},
        {19, 1.1, ToneGenerator::kFrequencyRangeError},  {20, 0.5, nullptr},
        {20000, 0.5, nullptr},                           {1000, 0.0, nullptr},
        {1000, 1.0, nullptr},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frequencyHz << " Hz at " << c.volume);
        testing::FakeToneGenerator generator;
        const Result<void> played = runTask(generator.playTone(c.frequencyHz, TestEar::left, c.volume));
        if (c.error) {
            ASSERT_FALSE(played.ok());
            EXPECT_EQ(played.errorMessage(), c.error);
            EXPECT_TRUE(generator.tones.isEmpty());
        } else {
            EXPECT_TRUE(played.ok());
            ASSERT_EQ(generator.tones.size(), 1);
            EXPECT_EQ(generator.tones[0], (ToneRequest{c.frequencyHz, c.volume, 900, TestEar::left}));
        }
    }
}

}  // namespace
}  // namespace torvelina::audio_dna
