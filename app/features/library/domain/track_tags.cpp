/*
 * Reduces an edited tag set to the fields that differ from those read.
 */
#include "app/features/library/domain/track_tags.h"

namespace torvelina::library {
namespace {

template <class T>
std::optional<T> unlessEqual(const std::optional<T>& value, const std::optional<T>& asRead) {
    // An absent value stays absent whatever `asRead` holds; 1999 against 1998 stays 1999.
    return value == asRead ? std::nullopt : value;
}

}  // namespace

TrackTags TrackTags::differenceFrom(const TrackTags& asRead) const {
    return {unlessEqual(title, asRead.title), unlessEqual(artist, asRead.artist),
            unlessEqual(album, asRead.album), unlessEqual(year, asRead.year),
            unlessEqual(trackNumber, asRead.trackNumber)};
}

}  // namespace torvelina::library
