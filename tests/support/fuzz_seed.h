#pragma once
// Hands a test's fixture to a fuzz target as a seed. The seed script (scripts/fuzz-seeds) runs the
// tests with TORVELINA_FUZZ_SEED_DIR set; in every other run the call does nothing.
//
//   testing_support::keepFuzzSeed("codec_message", bytes);

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace testing_support {

inline void keepFuzzSeedBytes(std::string_view target, const void* data, std::size_t size) {
    const char* root = std::getenv("TORVELINA_FUZZ_SEED_DIR");
    if (root == nullptr || *root == '\0') return;
    // Named after the content, so a fixture several tests use is kept once.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    const std::filesystem::path folder = std::filesystem::path(root) / target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(static_cast<const char*>(data), std::streamsize(size));
}

// Anything with contiguous bytes: std::string, std::vector<std::uint8_t>, QByteArray.
template <class Bytes>
void keepFuzzSeed(std::string_view target, const Bytes& bytes) {
    keepFuzzSeedBytes(target, std::data(bytes),
                      static_cast<std::size_t>(std::size(bytes)) * sizeof(*std::data(bytes)));
}

// Every file under `folder` whose name contains `namePart` (a box extension, a file name), e.g. what
// a test left in its temporary folder.
inline void keepFuzzSeedFiles(std::string_view target, const std::string& folder, std::string_view namePart) {
    if (std::getenv("TORVELINA_FUZZ_SEED_DIR") == nullptr) return;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file() || entry.path().filename().string().find(namePart) == std::string::npos)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        keepFuzzSeed(target, bytes);
    }
}

}  // namespace testing_support
