/*
 * Runs the endpoint catalog over the real ALSA backend instead of a fake one. The machine may have
 * cards or none, so the listing test checks the form of whatever it finds, while the probe tests
 * use ALSA's null device and a card name that does not exist to get fixed answers.
 */
#include <gtest/gtest.h>

#include "host/engine/output/wasapi_error_text.h"

#include <filesystem>

#include "engine/output/exclusive_alsa_test_config.h"
#include "host/engine/output/alsa_pcm_backend.h"
#include "host/engine/output/output_endpoint_catalog.h"

namespace torvelina::engine {
namespace {

using Kind = ExclusiveSampleKind;

// Members are built in declaration order, and the catalog is constructed from the backend, so the
// backend has to stay above it.
class OutputEndpointCatalogAlsaTest : public ::testing::Test {
protected:
    testing::AlsaTestConfig config;
    AlsaPcmBackend backend;
    OutputEndpointCatalog catalog{backend};
};

TEST_F(OutputEndpointCatalogAlsaTest, EndpointsAreTheCardsPlaybackDevicesById) {
    const auto endpoints = catalog.listEndpoints();
    for (const OutputEndpoint& entry : endpoints) {
        EXPECT_EQ(entry.id.rfind("hw:CARD=", 0), 0u) << entry.id;
        EXPECT_FALSE(entry.name.empty()) << entry.id;
    }
    // Without the sound device directory there can be no card, so only then is an empty result
    // certain.
    if (!std::filesystem::exists("/dev/snd")) {
        EXPECT_TRUE(endpoints.empty());
        EXPECT_EQ(backend.defaultEndpointId(), "");
    }
    EXPECT_EQ(alsaEndpointId("PCH", 3), "hw:CARD=PCH,DEV=3");
}

TEST_F(OutputEndpointCatalogAlsaTest, ProbeAsksEveryRateAndKindOfARealPcm) {
    // ALSA's null device takes any format, so every question of the probe is answered yes.
    const ExclusiveFormatList list = catalog.probeExclusiveFormats("null");
    ASSERT_TRUE(list.probed);
    // The product of probe rates and preferred kinds, all in stereo. The assertion stops the test
    // before the loop below can index past a shorter list.
    ASSERT_EQ(list.formats.size(), 40u);
    std::size_t i = 0;
    for (std::uint32_t rate : kExclusiveProbeRatesHz) {
        for (Kind kind : kExclusiveKindPreference)
            EXPECT_EQ(list.formats[i++], (ExclusiveFormat{rate, kind, 2}));
    }
    EXPECT_EQ(bestKind(list, 192000, 2), Kind::Int32);
}

TEST_F(OutputEndpointCatalogAlsaTest, AMissingDeviceIsUnprobedAndHasNoMixFormat) {
    const ExclusiveFormatList missing = catalog.probeExclusiveFormats("hw:CARD=TorvelinaNoSuchCard,DEV=0");
    EXPECT_FALSE(missing.probed);
    EXPECT_TRUE(missing.formats.empty());
    EXPECT_EQ(classifyAlsaError(missing.openError), AlsaFailure::DeviceGone) << missing.openError;
    EXPECT_EQ(backend.sharedMixFormat("hw:CARD=TorvelinaNoSuchCard,DEV=0"), std::nullopt);
    // The null device opens for the probe but still has no mix format, so nullopt does not mean
    // that a device is missing.
    EXPECT_EQ(backend.sharedMixFormat("null"), std::nullopt);
}

}  // namespace
}  // namespace torvelina::engine
