/*
 * Sends named calls to a receiver and turns the replies into results or frames. The public methods
 * are not coroutines themselves: each hands a copy of the shared receiver to a static one, so a
 * suspended call keeps the receiver alive and never touches the channel object, which may be gone
 * by then. Stop and pause pass a failure on, spectrum and telemetry turn it into no frame, and
 * sendIgnoring drops it.
 */
#include "app/features/smart_eq/data/ostir_usb_channel.h"

namespace torvelina::smart_eq {

using toolkit::EncodableMap;
using toolkit::EncodableValue;

// Nothing is awaited here, so the failure is ready as soon as the call returns and callers go on
// without a real wait.
QCoro::Task<Result<EncodableValue>> NoUsbDacReceiver::invoke(std::string /*method*/, EncodableValue /*arguments*/) {
    co_return Result<EncodableValue>::failure(kNotConnected);
}

OstirUsbChannel::OstirUsbChannel(std::shared_ptr<UsbDacReceiver> receiver) : receiver_(std::move(receiver)) {}

QCoro::Task<Result<OstirPassportResult>> OstirUsbChannel::stopStreaming() const { return stopVia(receiver_); }

QCoro::Task<> OstirUsbChannel::releaseDac() const { return sendIgnoring(receiver_, "releaseDac", {}); }

QCoro::Task<Result<void>> OstirUsbChannel::pauseStreaming() const { return pauseVia(receiver_); }

QCoro::Task<std::optional<DspSpectrumFrame>> OstirUsbChannel::dspSpectrum() const { return spectrumVia(receiver_); }

QCoro::Task<std::optional<DspTelemetryFrame>> OstirUsbChannel::dspTelemetry() const {
    return telemetryVia(receiver_);
}

QCoro::Task<> OstirUsbChannel::setSpectrumTap(bool on) const {
    return sendIgnoring(receiver_, "dspSpectrumTap", EncodableMap({{"on", on}}));
}

// A failed call and a reply that does not decode reach the caller through the same Result.
QCoro::Task<Result<OstirPassportResult>> OstirUsbChannel::stopVia(std::shared_ptr<UsbDacReceiver> receiver) {
    auto call = receiver->invoke(std::string("stopStreaming"), EncodableValue());
    const Result<EncodableValue> reply = co_await std::move(call);
    if (!reply) co_return reply.error();
    co_return decodeOstirPassport(reply.value());
}

// The flag is fixed at true, as this client has no call to resume. The content of a successful
// reply is not looked at.
QCoro::Task<Result<void>> OstirUsbChannel::pauseVia(std::shared_ptr<UsbDacReceiver> receiver) {
    auto call = receiver->invoke(std::string("pauseStreaming"), EncodableValue(EncodableMap({{"paused", true}})));
    const Result<EncodableValue> reply = co_await std::move(call);
    if (!reply) co_return reply.error();
    co_return Result<void>::success();
}

// A failed call gives no frame and its error text is dropped, so the caller cannot tell why the
// frame is missing.
QCoro::Task<std::optional<DspSpectrumFrame>> OstirUsbChannel::spectrumVia(std::shared_ptr<UsbDacReceiver> receiver) {
    auto call = receiver->invoke(std::string("dspSpectrum"), EncodableValue());
    const Result<EncodableValue> reply = co_await std::move(call);
    if (!reply) co_return std::nullopt;
    co_return decodeDspSpectrum(reply.value());
}

QCoro::Task<std::optional<DspTelemetryFrame>> OstirUsbChannel::telemetryVia(
    std::shared_ptr<UsbDacReceiver> receiver) {
    auto call = receiver->invoke(std::string("dspTelemetry"), EncodableValue());
    const Result<EncodableValue> reply = co_await std::move(call);
    if (!reply) co_return std::nullopt;
    co_return decodeDspTelemetry(reply.value());
}

// The parameters are taken by value and so live in the coroutine's frame; references to a caller's
// temporaries would dangle once the call suspends.
QCoro::Task<> OstirUsbChannel::sendIgnoring(std::shared_ptr<UsbDacReceiver> receiver, std::string method,
                                            EncodableValue arguments) {
    // Nothing waits on these answers: a missing receiver is the normal case here.
    (void)co_await receiver->invoke(std::move(method), std::move(arguments));
}

}  // namespace torvelina::smart_eq
