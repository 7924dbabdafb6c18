#pragma once
// Measures the integrated loudness of one file at a time in the background for loudness
// alignment; the application starts a scan, polls its result and may cancel it.
//
// Threads: the engine control thread starts scans and reads results; the scan runs on a worker
// of its own, the only writer of the results. Each method below says who calls it.

#include "host/engine/analysis/loudness_frame_source.h"
#include "host/engine/analysis/loudness_scan.h"
#include "platform/base/result.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace torvelina::engine {

struct LoudnessScanStatus {
    bool pending = false;
    // The last finished scan's results; empty when none has finished since start-up.
    std::optional<LoudnessScanResult> result;
    bool operator==(const LoudnessScanStatus&) const = default;
};

class LoudnessScanner {
public:
    explicit LoudnessScanner(LoudnessSourceOpener open);
    // Requests cancellation and joins a running scan (the process-wide scanner: at exit).
    ~LoudnessScanner();
    LoudnessScanner(const LoudnessScanner&) = delete;
    LoudnessScanner& operator=(const LoudnessScanner&) = delete;

    // The process-wide scanner reading files through FFmpeg, created on first use.
    static LoudnessScanner& scanner();

    // --- engine control thread -------------------------------------------------------------
    // false while a scan runs (the running scan is left alone). Fails only when no worker
    // thread can be created.
    Result<bool> start(const std::string& path, std::int32_t maxRateHz, std::int32_t sampleSeconds);

    // Pending while a scan runs; otherwise the last results, kept until the next start.
    LoudnessScanStatus result() const;

    // --- any thread: the running scan reads the flag between blocks -----------------------
    void setCancelRequested(bool cancel) noexcept {
        cancelRequested_.store(cancel, std::memory_order_relaxed);
    }

private:
    void run(LoudnessScanRequest request) noexcept;

    LoudnessSourceOpener open_;
    mutable std::mutex mutex_;
    std::atomic<bool> busy_{false};
    std::atomic<bool> cancelRequested_{false};
    bool done_ = false;           // guarded by mutex_
    LoudnessScanResult results_;  // guarded by mutex_
    std::thread worker_;          // guarded by mutex_
};

}  // namespace torvelina::engine
