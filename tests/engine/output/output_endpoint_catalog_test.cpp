/*
 * Drives the endpoint catalog over a fake PCM backend, so that device lists, defaults, accepted
 * formats and open errors are all chosen by the test. Each test adds devices to the backend,
 * builds a catalog on it and compares whole result structures, which also pins their order. Open
 * failures appear as negative errno values in the probe result, separate from a device that opened
 * and accepted nothing.
 */
#include "host/engine/output/output_endpoint_catalog.h"

#include <gtest/gtest.h>

#include "engine/output/exclusive_fake_pcm_backend.h"

namespace torvelina::engine {
namespace {

using Kind = ExclusiveSampleKind;
using testing::FakeDeviceSetup;
using testing::FakePcmBackend;
using testing::formatsAt;

TEST(OutputEndpointCatalog, ListsEveryEndpointInOrderWithDefaultFlagAndMixFormat) {
    FakePcmBackend backend;
    backend.addDevice("hw:CARD=PCH,DEV=0",
                      {.name = "HDA Intel PCH, ALC892 Analog", .mix = PcmMixFormat{48000, 32}});
    backend.addDevice("hw:CARD=DAC,DEV=0", {.name = "USB DAC, USB Audio", .mix = PcmMixFormat{44100, 16}});
    // Held by another program: listed all the same, with the mix format unread.
    backend.addDevice("hw:CARD=HDMI,DEV=3", {.name = "HDA Intel HDMI, HDMI 0", .openError = -EBUSY});
    backend.setDefault("hw:CARD=DAC,DEV=0");
    OutputEndpointCatalog catalog(backend);

    // Order follows addDevice, not the default flag: the default stays second. The busy card keeps
    // its name and reports 0 for both rate and bits, meaning its mix format could not be read.
    const std::vector<OutputEndpoint> expected{
        {"hw:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog", false, 48000, 32},
        {"hw:CARD=DAC,DEV=0", "USB DAC, USB Audio", true, 44100, 16},
        {"hw:CARD=HDMI,DEV=3", "HDA Intel HDMI, HDMI 0", false, 0, 0},
    };
    EXPECT_EQ(catalog.listEndpoints(), expected);
    EXPECT_EQ(catalog.friendlyName("hw:CARD=DAC,DEV=0"), "USB DAC, USB Audio");
    EXPECT_EQ(catalog.friendlyName("hw:CARD=Gone,DEV=0"), "");
    EXPECT_EQ(catalog.probeExclusiveFormats("hw:CARD=HDMI,DEV=3"), (ExclusiveFormatList{false, {}, -EBUSY}));
}

TEST(OutputEndpointCatalog, NoEntryIsDefaultWithoutADefaultOrWithAnEmptyId) {
    FakePcmBackend backend;
    backend.addDevice("hw:CARD=PCH,DEV=0", {.name = "PCH"});
    // An endpoint with an empty id would match an empty default id if the two were simply
    // compared, so it must not be flagged while no default is set.
    backend.addDevice("", {.name = "unnamed"});
    OutputEndpointCatalog catalog(backend);
    for (const OutputEndpoint& entry : catalog.listEndpoints()) EXPECT_FALSE(entry.isDefault) << entry.name;

    // A default that names no listed endpoint leaves every entry unflagged; the first one is not
    // promoted in its place.
    backend.setDefault("hw:CARD=Elsewhere,DEV=0");
    for (const OutputEndpoint& entry : catalog.listEndpoints()) EXPECT_FALSE(entry.isDefault) << entry.name;
}

TEST(OutputEndpointCatalog, ProbeListsAcceptedFormatsInRateThenPreferenceOrder) {
    FakePcmBackend backend;
    // Accepted formats given out of order on purpose: the probe's own order must win.
    FakeDeviceSetup dac{.name = "DAC"};
    // Two rates by two kinds gives four formats; the three pushed below make seven, of which the
    // probe may report five.
    dac.accepted = formatsAt({96000, 44100}, {Kind::Int16, Kind::Int32});
    dac.accepted.push_back({48000, Kind::Float32, 2});
    dac.accepted.push_back({48000, Kind::Int24Packed, 1});  // mono is never asked
    dac.accepted.push_back({22050, Kind::Int16, 2});        // not a probe rate
    backend.addDevice("hw:CARD=DAC,DEV=0", dac);
    backend.setDefault("hw:CARD=DAC,DEV=0");
    OutputEndpointCatalog catalog(backend);

    const ExclusiveFormatList expected{true,
                                       {{44100, Kind::Int32, 2},
                                        {44100, Kind::Int16, 2},
                                        {48000, Kind::Float32, 2},
                                        {96000, Kind::Int32, 2},
                                        {96000, Kind::Int16, 2}}};
    EXPECT_EQ(catalog.probeExclusiveFormats("hw:CARD=DAC,DEV=0"), expected);
    EXPECT_EQ(catalog.probeExclusiveFormats(""), expected);  // the default endpoint
    // The device takes both Int32 and Int16 at 44100 Hz, and the preferred Int32 wins.
    EXPECT_EQ(bestKind(expected, 44100, 2), Kind::Int32);
    EXPECT_EQ(bitDepthOf(*bestKind(expected, 44100, 2)), 32);
}

TEST(OutputEndpointCatalog, ProbeOfAnUnopenableOrMissingDeviceIsEmptyAndUnprobed) {
    FakePcmBackend backend;
    // busyOpens makes only the first open of this device fail, so the order of the probes below
    // matters: the first one uses up the busy open, and the later one succeeds on the same
    // catalog. A failed probe is therefore not remembered.
    backend.addDevice("hw:CARD=DAC,DEV=0",
                      {.name = "DAC", .accepted = formatsAt({44100}, {Kind::Int16}), .busyOpens = 1});
    OutputEndpointCatalog catalog(backend);
    EXPECT_EQ(catalog.probeExclusiveFormats("hw:CARD=DAC,DEV=0"), (ExclusiveFormatList{false, {}, -EBUSY}));
    EXPECT_EQ(catalog.probeExclusiveFormats("hw:CARD=Nope,DEV=0"), (ExclusiveFormatList{false, {}, -ENODEV}));
    // No default endpoint.
    EXPECT_EQ(catalog.probeExclusiveFormats(""), (ExclusiveFormatList{false, {}, -ENODEV}));
    EXPECT_TRUE(catalog.probeExclusiveFormats("hw:CARD=DAC,DEV=0").probed);  // free again
    // A device that opens but accepts nothing is probed, with an empty list.
    backend.addDevice("hw:CARD=Mute,DEV=0", {.name = "Mute"});
    // The device was added after the catalog was built and is found all the same, so the catalog
    // asks the backend on each call. The probed flag is what separates this empty list from that
    // of a failed open.
    EXPECT_EQ(catalog.probeExclusiveFormats("hw:CARD=Mute,DEV=0"), (ExclusiveFormatList{true, {}}));
}

}  // namespace
}  // namespace torvelina::engine
