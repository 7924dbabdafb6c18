/*
 * Runs the threshold search for one ear as a chain of coroutines. startTest() plays the first
 * tone; each answer then moves one end of the bracket and passes through advance(), which either
 * plays the next level or stores the threshold and goes on to the next frequency. The tone, the
 * stored result and the progress all depend on the same volume, bracket, answer count and
 * frequency index.
 */
#include "app/features/audio_dna/domain/hearing_test_engine.h"

#include <algorithm>

namespace torvelina::audio_dna {

namespace {
constexpr int kFrequencyCount = int(HearingTestEngine::kFrequenciesHz.size());
}  // namespace

// Each search opens at the start volume of 0.3, not at the middle of the 0..1 bracket; the
// midpoints begin with the first answer.
void HearingTestEngine::resetFrequency() {
    volume_ = kStartVolume;
    answers_ = 0;
    lower_ = 0.0;
    upper_ = 1.0;
}

double HearingTestEngine::progress() const {
    // Two finished frequencies and two answers give 2.5 of 8, or 0.3125.
    const double done = frequencyIndex_ + double(answers_) / kAnswersPerFrequency;
    return std::clamp(done / kFrequencyCount, 0.0, 1.0);
}

QCoro::Task<Result<void>> HearingTestEngine::playCurrentTone() {
    // Past the last frequency there is no array entry to read, so this check must come before the
    // lookup. It also makes repeatTone() silent after the ear is done, although currentFrequency_
    // still holds the last frequency.
    if (frequencyIndex_ >= kFrequencyCount) co_return Result<void>::success();
    currentFrequency_ = kFrequenciesHz[std::size_t(frequencyIndex_)];
    if (!ear_) co_return Result<void>::success();
    auto played = generator_->playTone(*currentFrequency_, *ear_, volume_);
    co_return co_await played;
}

QCoro::Task<Result<void>> HearingTestEngine::startTest(TestEar ear) {
    ear_ = ear;
    frequencyIndex_ = 0;
    // The previous ear's results are dropped here, so the caller has to fetch them before starting
    // the other ear.
    results_.clear();
    resetFrequency();
    auto played = playCurrentTone();
    co_return co_await played;
}

QCoro::Task<Result<void>> HearingTestEngine::onHeard() {
    ++answers_;
    // A heard tone bounds the threshold from above: after the first one at 0.3 the next level is
    // 0.15.
    upper_ = volume_;
    auto next = advance();
    co_return co_await next;
}

QCoro::Task<Result<void>> HearingTestEngine::onNotHeard() {
    ++answers_;
    // A missed tone bounds it from below: after a first miss at 0.3 the next level is 0.65.
    lower_ = volume_;
    auto next = advance();
    co_return co_await next;
}

QCoro::Task<Result<void>> HearingTestEngine::advance() {
    // The midpoint becomes the level of the next tone, or the threshold once the answers are in;
    // a stored threshold is never played.
    volume_ = std::clamp((lower_ + upper_) / 2.0, 0.0, 1.0);
    // Heard, missed, heard, heard plays 0.3, 0.15, 0.225 and 0.1875, and stores 0.16875.
    if (answers_ < kAnswersPerFrequency && upper_ - lower_ > kNarrowestBracket) {
        auto played = playCurrentTone();
        co_return co_await played;
    }
    // Must precede resetFrequency(), which puts volume_ and answers_ back to their starting
    // values.
    if (currentFrequency_) results_.append(FrequencyTestResult{*currentFrequency_, volume_, answers_});
    ++frequencyIndex_;
    resetFrequency();
    if (frequencyIndex_ >= kFrequencyCount) {
        auto stopped = generator_->stop();
        co_return co_await stopped;
    }
    auto played = playCurrentTone();
    co_return co_await played;
}

QCoro::Task<Result<void>> HearingTestEngine::repeatTone() {
    if (!currentFrequency_) co_return Result<void>::success();
    auto played = playCurrentTone();
    co_return co_await played;
}

QCoro::Task<Result<void>> HearingTestEngine::playPracticeTone(TestEar ear) {
    // Leaves the ear, bracket and answers of a running test untouched.
    auto played = generator_->playTone(kPracticeFrequencyHz, ear, kPracticeVolume);
    co_return co_await played;
}

QCoro::Task<Result<void>> HearingTestEngine::stopTest() {
    auto stopped = generator_->stop();
    co_return co_await stopped;
}

QCoro::Task<Result<void>> HearingTestEngine::dispose() {
    auto disposed = generator_->dispose();
    co_return co_await disposed;
}

}  // namespace torvelina::audio_dna
