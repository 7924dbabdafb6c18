/*
 * Assembles an engine from an in-process sink and a fake device, so tests can play files without
 * sound hardware. The engine receives both objects, while the harness keeps plain pointers through
 * which tests steer and inspect them. Progress is observed by polling snapshots.
 */
#include "engine/support/engine_harness.h"

#include <thread>

#include "host/engine/output/exclusive_stream_port.h"

namespace torvelina::engine::testing {

EngineHarness::EngineHarness(TestSinkOutput::Mode mode) {
    auto sink = std::make_unique<TestSinkOutput>(mode);
    // The pointer has to be taken before the move below, which leaves the local unique_ptr empty.
    sink_ = sink.get();
    auto devices = std::make_unique<FakePcmBackend>();
    devices_ = devices.get();
    NativeAudioEngineParts parts;
    parts.sharedOutput = std::move(sink);
    parts.exclusiveOutput = std::make_unique<ExclusiveStreamPort>(
        std::move(devices), [](std::chrono::milliseconds) {},
        ExclusiveModeOutput::Options{.realtimePriority = false, .periodUs = 10000});
    engine_ = std::make_unique<NativeAudioEngine>(std::move(parts));
}

EngineSnapshot EngineHarness::state() {
    EngineSnapshot snapshot;
    engine_->snapshot(snapshot);
    return snapshot;
}

bool EngineHarness::waitFor(const std::function<bool(const EngineSnapshot&)>& done,
                            std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done(state())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look, so a condition met during the final sleep still counts, and a zero limit
    // still checks once.
    return done(state());
}

bool EngineHarness::load(const std::string& path, std::int64_t positionMs, const NativeDspConfig& config) {
    const Result<void> loaded = engine_->loadLocal(path, positionMs, config);
    error = loaded.ok() ? std::string() : loaded.errorMessage();
    return loaded.ok();
}

bool EngineHarness::waitUntilBuffered() {
    return waitFor(
        [this](const EngineSnapshot& s) { return engine_->ring().endOfStream() && s.bufferFillFrames > 0; });
}

}  // namespace torvelina::engine::testing
