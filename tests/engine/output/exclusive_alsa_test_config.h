#pragma once
// An ALSA configuration of the test's own: a `null` PCM and a `torvelina_capture` PCM that
// records everything played to it into a WAV file (whose header tells the format ALSA was
// given). ALSA reads its configuration once per process, so the global copy is dropped to make
// it read this one.

#include <alsa/asoundlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace torvelina::engine::testing {

class AlsaTestConfig {
public:
    AlsaTestConfig() {
        std::string pattern = (std::filesystem::temp_directory_path() / "torvelina-alsa-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        capturePath_ = dir_ / "captured.wav";
        const auto configPath = dir_ / "asound.conf";
        std::ofstream(configPath) << "pcm.null { type null }\n"
                                     "pcm.torvelina_capture {\n"
                                     "  type file\n"
                                     "  slave.pcm \"null\"\n"
                                     "  file \""
                                  << capturePath_.string()
                                  << "\"\n"
                                     "  format \"wav\"\n"
                                     "}\n";
        ::setenv("ALSA_CONFIG_PATH", configPath.c_str(), 1);
        snd_config_update_free_global();
    }
    ~AlsaTestConfig() {
        ::unsetenv("ALSA_CONFIG_PATH");
        snd_config_update_free_global();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::vector<std::uint8_t> captured() const {
        std::ifstream in(capturePath_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path capturePath_;
};

}  // namespace torvelina::engine::testing
