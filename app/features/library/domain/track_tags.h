#pragma once
// The five tags the user can correct in a file. In a set that describes a change, an absent field
// leaves that tag as it is.

#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::library {

struct TrackTags {
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<std::int64_t> year;
    std::optional<std::int64_t> trackNumber;

    bool operator==(const TrackTags&) const = default;

    bool changesNothing() const { return !title && !artist && !album && !year && !trackNumber; }

    // This set with every field that equals the same field of `asRead` made absent.
    TrackTags differenceFrom(const TrackTags& asRead) const;
};

}  // namespace torvelina::library
