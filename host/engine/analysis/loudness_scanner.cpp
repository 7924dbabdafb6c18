/*
 * Runs one scan at a time on a worker thread and keeps the last result for polling. start()
 * launches the worker, run() stores the outcome, and result() reports pending, nothing yet, or the
 * finished scan. mutex_ guards the results and the thread handle, while the atomic busy_ lets a
 * poll during a scan answer without the lock.
 */
#include "host/engine/analysis/loudness_scanner.h"

#include "host/engine/analysis/ffmpeg_loudness_source.h"

#include <cstdio>
#include <system_error>
#include <utility>

namespace torvelina::engine {

namespace {

void logResult(const LoudnessScanResult& result) {
    if (result.code != LoudnessScanCode::measured) {
        std::fprintf(stderr, "[TORVELINA] громкость не измерена, код %d\n", static_cast<int>(result.code));
    } else {
        std::fprintf(stderr, "[TORVELINA] громкость %.2f LUFS, пик %.2f дБFS, разобрано %.1f с\n",
                     result.lufs, result.peakDbfs, result.seconds);
    }
    std::fflush(stderr);
}

}  // namespace

LoudnessScanner::LoudnessScanner(LoudnessSourceOpener open) : open_(std::move(open)) {}

LoudnessScanner::~LoudnessScanner() {
    // The scan polls this flag before each read, so the join below need not wait for the whole
    // file.
    cancelRequested_.store(true, std::memory_order_relaxed);
    std::thread worker;
    {
        std::lock_guard lock(mutex_);
        worker = std::move(worker_);
    }
    // Joined outside the lock: the worker takes it to store its results.
    if (worker.joinable()) worker.join();
}

LoudnessScanner& LoudnessScanner::scanner() {
    static LoudnessScanner instance(openFfmpegLoudnessSource);
    return instance;
}

Result<bool> LoudnessScanner::start(const std::string& path, std::int32_t maxRateHz,
                                    std::int32_t sampleSeconds) {
    std::lock_guard lock(mutex_);
    // False means a scan is already running, which is not an error. Joining under the lock below
    // cannot deadlock, because the worker clears busy_ only after its last use of mutex_.
    if (busy_.load(std::memory_order_acquire)) return false;
    // The previous worker has stored its results and is leaving (or has left).
    if (worker_.joinable()) worker_.join();
    cancelRequested_.store(false, std::memory_order_relaxed);
    busy_.store(true, std::memory_order_release);
    // Drops the previous file's result, so it cannot be taken for this scan's, even if the thread
    // fails to start.
    done_ = false;
    try {
        worker_ =
            std::thread(&LoudnessScanner::run, this, LoudnessScanRequest{path, maxRateHz, sampleSeconds});
    } catch (const std::system_error&) {
        busy_.store(false, std::memory_order_release);
        return Error{"Loudness scanner: worker thread could not be started."};
    }
    return true;
}

LoudnessScanStatus LoudnessScanner::result() const {
    if (busy_.load(std::memory_order_acquire)) return LoudnessScanStatus{true, std::nullopt};
    std::lock_guard lock(mutex_);
    if (!done_) return LoudnessScanStatus{false, std::nullopt};
    return LoudnessScanStatus{false, results_};
}

void LoudnessScanner::run(LoudnessScanRequest request) noexcept {
    LoudnessScanResult result;
    try {
        result = scanLoudness(open_, request, cancelRequested_);
    } catch (...) {
        result = LoudnessScanResult{};  // out of memory in a decoder: the file counts as unreadable
    }
    logResult(result);
    {
        std::lock_guard lock(mutex_);
        results_ = result;
        done_ = true;
    }
    // Must come after the results are stored: a poll that sees busy_ cleared then finds done_ set,
    // instead of reporting that nothing was scanned.
    busy_.store(false, std::memory_order_release);
}

}  // namespace torvelina::engine
