#pragma once
// The client of the USB DAC channel "com.torvelina.ostir/usb": six calls with fixed method names
// and argument maps, replies read by the frame decoders. What answers them is a receiver; this
// system has none, so every call fails at once and each operation turns that into its harmless
// form (no frame, nothing done) except the two whose callers want the failure. UI thread only.

#include "app/features/smart_eq/domain/usb_dac_frames.h"

#include "platform/base/result.h"
#include "platform/toolkit/encodable_value.h"

#include <QCoroTask>

#include <memory>
#include <string>

namespace torvelina::smart_eq {

inline constexpr const char* kOstirUsbChannelName = "com.torvelina.ostir/usb";

// The other end of the channel: answers a method call with a reply value or a failure.
class UsbDacReceiver {
public:
    virtual ~UsbDacReceiver() = default;
    virtual QCoro::Task<Result<toolkit::EncodableValue>> invoke(std::string method,
                                                                toolkit::EncodableValue arguments) = 0;
};

// No USB DAC path on this system: every call fails at once, saying so.
class NoUsbDacReceiver final : public UsbDacReceiver {
public:
    static constexpr const char* kNotConnected = "USB DAC: not connected (no receiver on com.torvelina.ostir/usb)";
    QCoro::Task<Result<toolkit::EncodableValue>> invoke(std::string method, toolkit::EncodableValue arguments) override;
};

class OstirUsbChannel {
public:
    explicit OstirUsbChannel(std::shared_ptr<UsbDacReceiver> receiver = std::make_shared<NoUsbDacReceiver>());

    // Failures (also an undecodable reply) reach the caller.
    QCoro::Task<Result<OstirPassportResult>> stopStreaming() const;
    // Never fails.
    QCoro::Task<> releaseDac() const;
    // Failures reach the caller.
    QCoro::Task<Result<void>> pauseStreaming() const;
    // None on any failure.
    QCoro::Task<std::optional<DspSpectrumFrame>> dspSpectrum() const;
    QCoro::Task<std::optional<DspTelemetryFrame>> dspTelemetry() const;
    // Sent as "dspSpectrumTap"; never fails.
    QCoro::Task<> setSpectrumTap(bool on) const;

private:
    static QCoro::Task<Result<OstirPassportResult>> stopVia(std::shared_ptr<UsbDacReceiver> receiver);
    static QCoro::Task<Result<void>> pauseVia(std::shared_ptr<UsbDacReceiver> receiver);
    static QCoro::Task<std::optional<DspSpectrumFrame>> spectrumVia(std::shared_ptr<UsbDacReceiver> receiver);
    static QCoro::Task<std::optional<DspTelemetryFrame>> telemetryVia(std::shared_ptr<UsbDacReceiver> receiver);
    static QCoro::Task<> sendIgnoring(std::shared_ptr<UsbDacReceiver> receiver, std::string method,
                                      toolkit::EncodableValue arguments);

    std::shared_ptr<UsbDacReceiver> receiver_;
};

}  // namespace torvelina::smart_eq
