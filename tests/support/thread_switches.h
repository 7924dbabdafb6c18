#pragma once
// A thread's voluntary context switches, from /proc: each is a sleep the thread chose, so each is
// followed by one wake.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace testing_support {

// Of the thread whose status file is `status` (/proc/thread-self/status, /proc/self/task/<tid>/status).
inline std::optional<std::uint64_t> voluntarySwitches(const std::filesystem::path& status) {
    std::ifstream file(status);
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stoull(line.substr(line.find(':') + 1));
    }
    return std::nullopt;
}

// Of this process's thread named `name`.
inline std::optional<std::uint64_t> voluntarySwitchesOfThread(const std::string& name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        if (std::getline(comm, threadName) && threadName == name)
            return voluntarySwitches(task.path() / "status");
    }
    return std::nullopt;
}

}  // namespace testing_support
