// The USB DAC channel client: the replies it reads (and how it coerces odd ones), the method names
// and argument maps it sends, and what each call gives without a receiver.

#include "app/features/smart_eq/data/ostir_usb_channel.h"

#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QList>

#include <unordered_set>

namespace {

using namespace torvelina;
using namespace torvelina::smart_eq;
using testing_support::runTask;
using toolkit::EncodableList;
using toolkit::EncodableMap;
using toolkit::EncodableValue;

// Answers every call with one scripted reply (or failure) and records what it was asked.
class ScriptedUsbDacReceiver final : public UsbDacReceiver {
public:
    // The call is noted before the reply goes out, so a test can read the method name and
    // arguments even when the scripted reply is a failure.
    QCoro::Task<Result<EncodableValue>> invoke(std::string method, EncodableValue arguments) override {
        calls.append({std::move(method), std::move(arguments)});
        co_return reply;
    }
    QList<std::pair<std::string, EncodableValue>> calls;
    // One reply serves whatever method is called, so a test must put in a value of the right shape
    // before the call that decodes it.
    Result<EncodableValue> reply = EncodableValue();
};

TEST(UsbDacChannelTest, SpectrumRepliesAreReadOrRefusedAsTheTableSays) {
    struct Case {
        const char* name;
        EncodableValue reply;
        // No value means the whole reply must be refused, which is not the same as an empty list
        // of bins.
        std::optional<QList<double>> bins;
    };
    // A text element inside the list becomes 0.0 in its own place, so the bins after it keep their
    // positions, and the integer 2 reads as 2.0. The source is stricter: 0, a missing key, text
    // and a flag each refuse the reply, and so does a list with a single bin.
    const Case cases[] = {
        {"mixed list", EncodableMap({{"src", 1}, {"bins", EncodableList{0.5, "x", 2}}}), QList<double>{0.5, 0.0, 2.0}},
        {"typed list", EncodableMap({{"src", 2}, {"bins", toolkit::Float64List{0.1, 0.2}}}), QList<double>{0.1, 0.2}},
        {"src 0", EncodableMap({{"src", 0}, {"bins", EncodableList{0.5, 0.5}}}), std::nullopt},
        {"src missing", EncodableMap({{"bins", EncodableList{0.5, 0.5}}}), std::nullopt},
        {"src text", EncodableMap({{"src", "1"}, {"bins", EncodableList{0.5, 0.5}}}), std::nullopt},
        {"src flag", EncodableMap({{"src", true}, {"bins", EncodableList{0.5, 0.5}}}), std::nullopt},
        {"one bin", EncodableMap({{"src", 1}, {"bins", EncodableList{0.5}}}), std::nullopt},
        {"bins not a list", EncodableMap({{"src", 1}, {"bins", "0.5"}}), std::nullopt},
        {"null", EncodableValue(), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<DspSpectrumFrame> frame = decodeDspSpectrum(c.reply);
        // Presence is asserted first because the comparison below dereferences both optionals; a
        // mismatch ends the test here, naming the case.
        ASSERT_EQ(frame.has_value(), c.bins.has_value()) << c.name;
        if (frame) {
            EXPECT_EQ(frame->bins, *c.bins) << c.name;
        }
    }
}

TEST(UsbDacChannelTest, TelemetryLevelsAreClampedAndOddValuesReadAsZero) {
    // Left to right: 1.5 is cut to 1.0, -1 is raised to 0.0, the text "0.3" is not parsed and
    // reads as 0.0, and the missing rmsR is 0.0 too.
    const auto frame = decodeDspTelemetry(EncodableMap({{"src", 2.9}, {"peakL", 1.5}, {"peakR", -1}, {"rmsL", "0.3"}}));
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame, (DspTelemetryFrame{true, 1.0, 0.0, 0.0, 0.0})) << "2.9 truncates to 2";
    // NaN needs its own case: it is unequal even to itself, so a frame that kept it could not
    // match the expected one.
    const auto nan = decodeDspTelemetry(EncodableMap({{"src", 1}, {"rmsR", std::nan("")}, {"peakL", 0.25}}));
    ASSERT_TRUE(nan);
    EXPECT_EQ(*nan, (DspTelemetryFrame{false, 0.25, 0.0, 0.0, 0.0}));
    // 0.7 truncates to 0, so the source is cut to an integer before it is tested for zero.
    EXPECT_FALSE(decodeDspTelemetry(EncodableMap({{"src", 0.7}})));
    EXPECT_FALSE(decodeDspTelemetry(EncodableValue()));
    const DspTelemetryFrame a{true, 0.1, 0.2, 0.3, 0.4};
    const DspTelemetryFrame b{true, 0.1, 0.2, 0.3, 0.4};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<DspTelemetryFrame>{}(a), std::hash<DspTelemetryFrame>{}(b));
    // The set drops the second frame only if hash and equality agree.
    EXPECT_EQ((std::unordered_set<DspTelemetryFrame>{a, b}.size()), 1u);
}

TEST(UsbDacChannelTest, ThePassportCountsOnlyABooleanFoundAndRefusesNonTextFields) {
    // A null reply is a success holding the default result, not an error.
    EXPECT_EQ(decodeOstirPassport(EncodableValue()).value(), OstirPassportResult{});
    EXPECT_FALSE(decodeOstirPassport(EncodableMap({{"found", "true"}})).value().found);
    EXPECT_FALSE(decodeOstirPassport(EncodableMap({{"found", 1}})).value().found);
    const auto full = decodeOstirPassport(EncodableMap({{"found", true}, {"passport", "P"}, {"message", "M"}}));
    EXPECT_EQ(full.value(), (OstirPassportResult{true, QStringLiteral("P"), QStringLiteral("M")}));
    // A number where text belongs fails the whole reply, whereas an odd "found" merely reads as
    // false.
    EXPECT_FALSE(decodeOstirPassport(EncodableMap({{"found", true}, {"passport", 5}})).ok());
}

TEST(UsbDacChannelTest, CallsSendTheirMethodNamesAndArgumentMaps) {
    // The test keeps its own share of the receiver, to change the reply and read the calls after
    // the channel has taken it.
    auto receiver = std::make_shared<ScriptedUsbDacReceiver>();
    const OstirUsbChannel channel(receiver);
    receiver->reply = EncodableValue(EncodableMap({{"found", true}}));
    EXPECT_TRUE(runTask(channel.stopStreaming()).value().found);
    runTask(channel.releaseDac());
    EXPECT_TRUE(runTask(channel.pauseStreaming()).ok());
    runTask(channel.setSpectrumTap(true));
    // Telemetry gets this spectrum reply as well; its result is dropped because only the method
    // name is checked.
    receiver->reply = EncodableValue(EncodableMap({{"src", 1}, {"bins", EncodableList{0.1, 0.2}}}));
    EXPECT_TRUE(runTask(channel.dspSpectrum()));
    (void)runTask(channel.dspTelemetry());
    QList<std::string> methods;
    for (const auto& call : receiver->calls) methods << call.first;
    // The indexes below rely on this order: 0 is stopStreaming, 2 is pauseStreaming and 3 is the
    // tap.
    EXPECT_EQ(methods, (QList<std::string>{"stopStreaming", "releaseDac", "pauseStreaming", "dspSpectrumTap",
                                           "dspSpectrum", "dspTelemetry"}));
    EXPECT_EQ(receiver->calls[2].second, EncodableValue(EncodableMap({{"paused", true}})));
    EXPECT_EQ(receiver->calls[3].second, EncodableValue(EncodableMap({{"on", true}})));
    // A call without arguments sends null, not an empty map.
    EXPECT_TRUE(receiver->calls[0].second.isNull());
}

TEST(UsbDacChannelTest, WithoutAReceiverEveryCallEndsAtOnceInItsHarmlessForm) {
    const OstirUsbChannel channel;
    const auto stopped = runTask(channel.stopStreaming());
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.errorMessage(), NoUsbDacReceiver::kNotConnected);
    EXPECT_FALSE(runTask(channel.pauseStreaming()).ok());
    // These two return an optional, so the missing connection shows as no frame and the error text
    // is lost.
    EXPECT_FALSE(runTask(channel.dspSpectrum()));
    EXPECT_FALSE(runTask(channel.dspTelemetry()));
    // Nothing comes back to check here; the test is that both calls finish without throwing.
    runTask(channel.setSpectrumTap(false));
    runTask(channel.releaseDac());
}

}  // namespace
