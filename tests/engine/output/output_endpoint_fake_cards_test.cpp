// The device list over an ALSA configuration of the test's own with two fake cards, a `null`
// one and a `file` one, each shown by its hint: both are listed by PCM name with their
// descriptions, and the system's own PCMs are not.

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/engine/output/alsa_pcm_backend.h"
#include "host/engine/output/output_device_probe.h"

namespace torvelina::engine {
namespace {

class FakeCardsConfig {
public:
    FakeCardsConfig() {
        std::string pattern = (std::filesystem::temp_directory_path() / "torvelina-cards-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        const auto config = dir_ / "asound.conf";
        std::ofstream(config)
            << "pcm.null { type null }\n"
               "pcm.pulse { type null hint { show on description \"A sound server\" } }\n"
               "pcm.torvelina_card_a { type null hint { show on description \"Fake Card A\" } }\n"
               "pcm.torvelina_card_b {\n  type file\n  slave.pcm \"null\"\n  file \""
            << (dir_ / "b.raw").string()
            << "\"\n  format \"raw\"\n"
               "  hint { show on description \"Fake Card B\nSecond line\" }\n}\n";
        ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
        snd_config_update_free_global();
    }
    ~FakeCardsConfig() {
        ::unsetenv("ALSA_CONFIG_PATH");
        snd_config_update_free_global();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

private:
    std::filesystem::path dir_;
};

TEST(OutputEndpointFakeCards, BothCardsAreListedWithTheirNamesAndRates) {
    FakeCardsConfig config;
    AlsaPcmBackend backend;
    std::vector<OutputDeviceEntry> devices;
    for (OutputDeviceEntry& device : listOutputDevices(backend))
        // Real cards may exist; the system default is listed as itself where no card is it.
        if (!device.id.empty() && device.id.rfind("hw:", 0) != 0) devices.push_back(std::move(device));
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].id, "torvelina_card_a");
    EXPECT_EQ(devices[0].name, "Fake Card A");
    EXPECT_EQ(devices[1].id, "torvelina_card_b");
    EXPECT_EQ(devices[1].name, "Fake Card B Second line");
    for (const OutputDeviceEntry& device : devices) {
        EXPECT_FALSE(device.isDefault);
        // Opened directly, a fake card takes every rate the probe asks for.
        EXPECT_FALSE(device.exclusiveRates.empty()) << device.id;
    }
}

}  // namespace
}  // namespace torvelina::engine
