#pragma once
// What the library needs to know of a file without opening it: its size and times. Caches are
// validated by size and modification time in epoch milliseconds, rounded down.

#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::library {

struct FileStatus {
    std::int64_t sizeBytes = 0;
    std::int64_t modifiedMs = 0;
    std::optional<std::int64_t> createdMs;  // when the file system records a birth time
    bool isRegularFile = false;
    bool isDirectory = false;
};

// The status of the path itself (a link is not followed), or nothing when it cannot be read.
std::optional<FileStatus> linkStatus(const QString& path);
// The status of what the path names (links followed), or nothing.
std::optional<FileStatus> fileStatus(const QString& path);

}  // namespace torvelina::library
