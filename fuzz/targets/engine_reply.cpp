// The application's side of an engine reply: the reply bytes answer the bridge's calls over the
// channel, so they are decoded as an envelope and parsed into the engine state, the capability
// probe and the device list exactly as the player reads them. A malformed reply must end in the
// bridge's own failures, never in an exception or a crash; what parses can be shown.

#include "app/features/playback/data/datasources/audio_engine_bridge.h"
#include "fuzz/support/fuzz_inputs.h"
#include "tests/support/run_task.h"

#include <optional>

using namespace torvelina::native_audio;

namespace {

// The value, or none when the bridge refused the reply the way its callers expect: a failed Result.
template <class T>
std::optional<T> parsedOrRefused(QCoro::Task<torvelina::Result<T>> task) {
    torvelina::Result<T> result = testing_support::runTask(std::move(task));
    if (!result) return std::nullopt;
    return std::move(result).value();
}

}  // namespace

TORVELINA_FUZZ_TARGET(engine_reply) {
    static toolkit::BinaryMessenger messenger;
    static const AudioEngineBridge bridge(messenger);
    messenger.setMessageHandler(
        QString::fromLatin1(kEngineChannel),
        [reply = torvelina::fuzz::asByteArray(bytes)](const QByteArray&, const toolkit::BinaryReply& answer) {
            answer(reply);
        });

    if (const auto state = parsedOrRefused(bridge.getDynamicState())) (void)state->outputSummary();
    if (const auto capabilities = parsedOrRefused(bridge.probeCapabilities()))
        (void)capabilities->sharedMixFormatLabel();
    if (const auto devices = parsedOrRefused(bridge.listOutputDevices()))
        for (const OutputDevice& device : *devices) (void)device.exclusiveSummary();
}
