// The engine's state reply crosses the channel every 33 ms: encoding and decoding one must
// stay far below that.

#include "platform/toolkit/standard_message_codec.h"
#include "platform/toolkit/standard_method_codec.h"

#include <benchmark/benchmark.h>

using namespace toolkit;

namespace {

// Shaped like the engine state map: ~50 scalar keys and a 192-value spectrum.
EncodableValue stateLikeMap() {
    EncodableMap map;
    for (int i = 0; i < 24; ++i) map.set("integerKey" + std::to_string(i), std::int64_t{i * 1000});
    for (int i = 0; i < 16; ++i) map.set("numberKey" + std::to_string(i), i * 0.25);
    for (int i = 0; i < 10; ++i) map.set("flagKey" + std::to_string(i), i % 2 == 0);
    EncodableList spectrum;
    for (int i = 0; i < 192; ++i) spectrum.emplace_back(i / 192.0);
    map.set("spectrum", std::move(spectrum));
    map.set("deviceName", "Динамики (USB Audio DAC)");
    return map;
}

void BM_EncodeStateReply(benchmark::State& state) {
    const EncodableValue value = stateLikeMap();
    for (auto _ : state) benchmark::DoNotOptimize(StandardMethodCodec::encodeSuccessEnvelope(value));
}
BENCHMARK(BM_EncodeStateReply);

void BM_DecodeStateReply(benchmark::State& state) {
    const auto bytes = StandardMethodCodec::encodeSuccessEnvelope(stateLikeMap());
    for (auto _ : state) benchmark::DoNotOptimize(StandardMethodCodec::decodeEnvelope(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeStateReply);

}  // namespace
