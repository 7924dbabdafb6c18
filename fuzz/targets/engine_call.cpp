// The engine channel's side of a call: the call bytes decoded as the channel does, converted to
// engine values, every argument read by the dispatcher, and the DSP configuration map parsed and
// built into the processing graph at the rates a track can have, then run on a short block.

#include "fuzz/support/fuzz_target.h"
#include "host/engine/native_dsp_graph.h"
#include "host/engine_call_dispatcher.h"
#include "host/engine_value_conversion.h"
#include "platform/toolkit/standard_method_codec.h"
#include "tests/host/fake_engine_operations.h"

#include <array>
#include <cmath>

namespace {

using torvelina::engine::NativeDspConfig;
using torvelina::engine::NativeDspGraph;

// Builds and runs the graph the way the engine does when it loads a track or is reconfigured.
void buildGraphs(const NativeDspConfig& config) {
    for (const std::uint32_t rateHz : {8000u, 44100u, 192000u}) {
        auto graph = NativeDspGraph::build(config, rateHz);
        if (!graph) {
            TORVELINA_FUZZ_EXPECT(!graph.errorMessage().empty());
            continue;
        }
        std::array<float, 2 * 97> frames{};
        for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = float(std::sin(double(i) * 0.3)) * 0.5f;
        graph.value()->process(frames.data(), std::uint32_t(frames.size() / 2));
        torvelina::engine::DspTelemetry telemetry;
        graph.value()->reportTelemetry(telemetry);
        graph.value()->reset();
        graph.value()->process(frames.data(), std::uint32_t(frames.size() / 2));
    }
}

class GraphBuildingEngine : public host::testing::FakeEngineOperations {
public:
    torvelina::Result<void> loadLocal(const std::string& path, std::int64_t positionMs,
                                      const NativeDspConfig& dsp) override {
        buildGraphs(dsp);
        return FakeEngineOperations::loadLocal(path, positionMs, dsp);
    }
    torvelina::Result<void> loadLive(const std::string& url, const NativeDspConfig& dsp) override {
        buildGraphs(dsp);
        return FakeEngineOperations::loadLive(url, dsp);
    }
    torvelina::Result<void> configureDsp(const NativeDspConfig& dsp) override {
        buildGraphs(dsp);
        return FakeEngineOperations::configureDsp(dsp);
    }
};

}  // namespace

TORVELINA_FUZZ_TARGET(engine_call) {
    const auto call = toolkit::StandardMethodCodec::decodeMethodCall(bytes);
    if (!call) return;
    GraphBuildingEngine engine;
    const host::EngineCallReply reply =
        host::dispatchEngineCall(engine, call.value().method, host::toEngineValue(call.value().arguments));
    if (reply.kind == host::EngineCallReply::Kind::Error) TORVELINA_FUZZ_EXPECT(!reply.message.empty());
    // The reply travels back through the codec.
    (void)toolkit::StandardMethodCodec::encodeSuccessEnvelope(host::toEncodableValue(reply.value));
}
