#pragma once
// A scratch folder per test for generated audio files, and the reference meters (the ffmpeg
// ebur128 filter and loudgain) run on them as programs.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include <unistd.h>

namespace torvelina::engine::testing {

class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("torvelina-loudness-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path file(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Standard output of a shell command; nullopt when it cannot run or exits with an error.
inline std::optional<std::string> runCommand(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string output;
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    if (::pclose(pipe) != 0) return std::nullopt;
    return output;
}

inline std::string quoted(const std::filesystem::path& path) {
    std::string text(1, '\'');
    text += path.string();
    text += '\'';
    return text;
}

// Integrated loudness by ffmpeg's ebur128 filter, read from the frame metadata it attaches
// (three decimals, where its summary prints one); the last value covers the whole file.
inline std::optional<double> ffmpegIntegratedLufs(const std::filesystem::path& file) {
    const auto output = runCommand(
        "ffmpeg -nostdin -hide_banner -nostats -loglevel error -i " + quoted(file) +
        " -af ebur128=metadata=1,ametadata=mode=print:key=lavfi.r128.I:file=- -f null - 2>/dev/null");
    if (!output) return std::nullopt;
    const std::string key = "lavfi.r128.I=";
    const auto at = output->rfind(key);
    if (at == std::string::npos) return std::nullopt;
    return std::stod(output->substr(at + key.size()));
}

// Integrated loudness by loudgain (libebur128), from its tab-separated output.
inline std::optional<double> loudgainIntegratedLufs(const std::filesystem::path& file) {
    const auto output = runCommand("loudgain -q -O " + quoted(file) + " 2>/dev/null");
    if (!output) return std::nullopt;
    std::istringstream lines(*output);
    std::string header;
    std::string row;
    if (!std::getline(lines, header) || !std::getline(lines, row)) return std::nullopt;
    std::istringstream fields(row);
    std::string name;
    std::string loudness;
    if (!std::getline(fields, name, '\t') || !std::getline(fields, loudness, '\t')) return std::nullopt;
    return std::stod(loudness);
}

}  // namespace torvelina::engine::testing
