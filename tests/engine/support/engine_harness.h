#pragma once
// A NativeAudioEngine playing into the in-process test sink, with a fake device for bit-perfect
// output, and small helpers to read its state.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/output/exclusive_fake_pcm_backend.h"
#include "engine/support/signal_helpers.h"
#include "engine/support/test_sink_output.h"
#include "host/engine/native_audio_engine.h"

namespace torvelina::engine::testing {

class EngineHarness {
public:
    explicit EngineHarness(TestSinkOutput::Mode mode = TestSinkOutput::Mode::Thread);

    EngineSnapshot state();
    // Polls the state every millisecond until `done` holds or the limit passes.
    bool waitFor(const std::function<bool(const EngineSnapshot&)>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(20));
    bool load(const std::string& path, std::int64_t positionMs = 0,
              const NativeDspConfig& config = flatDspConfig());
    // Waits until the decoder has put the whole item into the ring.
    bool waitUntilBuffered();

    NativeAudioEngine& engine() { return *engine_; }
    TestSinkOutput& sink() { return *sink_; }
    FakePcmBackend& devices() { return *devices_; }
    // The last load's refusal; empty after a load that succeeded.
    std::string error;

private:
    TestSinkOutput* sink_ = nullptr;
    FakePcmBackend* devices_ = nullptr;
    std::unique_ptr<NativeAudioEngine> engine_;
};

}  // namespace torvelina::engine::testing
