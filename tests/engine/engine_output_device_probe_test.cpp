// The default-endpoint probe and the device list over a fake sound system.

#include <gtest/gtest.h>

#include "engine/output/exclusive_fake_pcm_backend.h"
#include "host/engine/output/output_device_probe.h"

namespace torvelina::engine {
namespace {

using Kind = ExclusiveSampleKind;
using testing::FakeDeviceSetup;
using testing::FakePcmBackend;
using testing::formatsAt;

// Nothing is registered here, neither a card nor a default description, so the probe comes back
// with its fields empty or zero and the list has no row at all.
TEST(EngineOutputDeviceProbe, NoDeviceLeavesEveryFieldEmpty) {
    FakePcmBackend none;
    const DefaultEndpointProbe probe = probeDefaultEndpoint(none);
    EXPECT_FALSE(probe.endpointAvailable);
    EXPECT_EQ(probe.deviceId, "");
    EXPECT_FALSE(probe.mixFormatAvailable);
    EXPECT_EQ(probe.mixSampleRateHz, 0);
    EXPECT_TRUE(listOutputDevices(none).empty());
}

TEST(EngineOutputDeviceProbe, WithoutADefaultCardTheConfiguredDefaultOutputGivesOnlyItsName) {
    FakePcmBackend backend;
    // A description without a card fills deviceName and nothing else. Code that needs an endpoint
    // to open must therefore test endpointAvailable, not a non-empty name.
    backend.setDefaultDescription("Sound Server Output");
    const DefaultEndpointProbe probe = probeDefaultEndpoint(backend);
    EXPECT_FALSE(probe.endpointAvailable);
    EXPECT_EQ(probe.deviceId, "");
    EXPECT_EQ(probe.deviceName, "Sound Server Output");
    EXPECT_FALSE(probe.mixFormatAvailable);

    // The device list shows that output as itself: the default, under the empty id, no exclusive formats.
    const auto devices = listOutputDevices(backend);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].id, "");
    EXPECT_EQ(devices[0].name, "Sound Server Output");
    EXPECT_TRUE(devices[0].isDefault);
    EXPECT_TRUE(devices[0].exclusiveRates.empty());
}

TEST(EngineOutputDeviceProbe, CardsWithoutADefaultOneListTheSystemDefaultFirst) {
    FakePcmBackend backend;
    // One card, but no setDefault() and no description: the list still has two rows, as a row for
    // the system default goes in first. Only that row is marked, so the HDMI card does not become
    // the default for being alone.
    backend.addDevice("hw:CARD=HDMI,DEV=3", FakeDeviceSetup{.name = "HDMI"});
    const auto devices = listOutputDevices(backend);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].id, "");
    EXPECT_EQ(devices[0].name, "default");
    EXPECT_TRUE(devices[0].isDefault);
    EXPECT_EQ(devices[1].id, "hw:CARD=HDMI,DEV=3");
    EXPECT_FALSE(devices[1].isDefault);
}

TEST(EngineOutputDeviceProbe, DefaultEndpointAndDeviceListReportWhatTheDevicesAccept) {
    FakePcmBackend backend;
    FakeDeviceSetup dac{.name = "USB DAC"};
    dac.accepted = formatsAt({44100}, {Kind::Int32, Kind::Int16});
    dac.accepted.push_back({96000, Kind::Int24Packed, 2});
    // The mix runs at 48000 Hz, a rate missing from the exclusive formats above, so confusing the
    // two sources would show. Its 32-bit container holds 24 valid bits, which is why the probe
    // reports both numbers.
    dac.mix = PcmMixFormat{48000, 32, 2, 24, false};
    backend.addDevice("hw:CARD=DAC,DEV=0", dac);
    FakeDeviceSetup hdmi{.name = "HDMI"};
    backend.addDevice("hw:CARD=HDMI,DEV=3", hdmi);
    backend.setDefault("hw:CARD=DAC,DEV=0");

    const DefaultEndpointProbe probe = probeDefaultEndpoint(backend);
    EXPECT_TRUE(probe.endpointAvailable);
    EXPECT_EQ(probe.deviceId, "hw:CARD=DAC,DEV=0");
    EXPECT_EQ(probe.deviceName, "USB DAC");
    EXPECT_TRUE(probe.mixFormatAvailable);
    EXPECT_EQ(probe.mixSampleRateHz, 48000);
    EXPECT_EQ(probe.mixChannels, 2);
    EXPECT_EQ(probe.mixBitsPerSample, 32);
    EXPECT_EQ(probe.mixValidBitsPerSample, 24);

    const auto devices = listOutputDevices(backend);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].id, "hw:CARD=DAC,DEV=0");
    EXPECT_TRUE(devices[0].isDefault);
    // Several formats at 44100 give one entry in the rate list. The bits are a single figure for
    // the device: 32 fits Int32 at 44100, although 96000 is accepted only as packed 24-bit.
    EXPECT_EQ(devices[0].exclusiveRates, (std::vector<std::int32_t>{44100, 96000}));
    EXPECT_EQ(devices[0].exclusiveBits, 32);
    EXPECT_FALSE(devices[1].isDefault);
    // This card was given no accepted formats, so it stays in the list with no rates and zero bits
    // instead of being dropped.
    EXPECT_TRUE(devices[1].exclusiveRates.empty());
    EXPECT_EQ(devices[1].exclusiveBits, 0);
}

}  // namespace
}  // namespace torvelina::engine
