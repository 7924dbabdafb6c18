#pragma once
// One entry of a playlist file (M3U or PLS) as the file gives it.

#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::playlist {

struct PlaylistEntry {
    QString path;                         // a file path or URL
    QString title;                        // empty when the file gives none
    std::optional<std::int64_t> seconds;  // the length the file gives, in whole seconds

    bool operator==(const PlaylistEntry&) const = default;

    // The title when it holds more than blanks; else the file name of the path (before any
    // "?"); else the whole path (a URL ending in "/").
    QString displayName() const;
};

}  // namespace torvelina::playlist
