#pragma once
// The orderings the whole library uses: two kinds of natural (number-aware) comparison, the sort
// key of a label, the ten track orders, the album order and key, and the rule that keeps the
// songs of one CUE disc image together. Texts compare as UTF-16 code units; lower-casing is
// full Unicode lower-casing, the same in every language. Every comparison returns a negative
// number, zero or a positive number.

#include "app/features/player/domain/entities/track.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace torvelina::library {

enum class SortType {
    title,
    artist,
    album,
    duration,
    folder,
    fileName,
    year,
    albumTrackNumber,
    artistYearAlbum,
    dateAdded,
};

inline constexpr std::array<SortType, 10> kAllSortTypes{
    SortType::title,           SortType::artist,   SortType::album, SortType::duration,
    SortType::folder,          SortType::fileName, SortType::year,  SortType::albumTrackNumber,
    SortType::artistYearAlbum, SortType::dateAdded};

// The member's name, as the preferences store it ("albumTrackNumber").
QString sortTypeName(SortType type);
std::optional<SortType> sortTypeNamed(const QString& name);

// Lower-cased, digit runs compared as numbers (leading zeros do not count; a run of any length
// compares by its value), else code unit by code unit; the text with fewer units left first.
int compareNaturalNames(const QString& a, const QString& b);

// From the first ASCII digit or cased letter on: "...And Justice" sorts as "And Justice".
QString sortKeyOf(const QString& label);

// `compareNaturalNames` of the sort keys, then the labels themselves.
int compareSortLabels(const QString& a, const QString& b);

// Chunks of digits and of other units compared pairwise (digits as numbers, others plainly,
// letter case counting); the text with fewer chunks first.
int compareNatural(const QString& a, const QString& b);

// A copy sorted by `type` (stable: equal tracks keep their order), reversed when descending;
// CUE disc images are then kept whole except in the title and duration orders.
QList<player::Track> sortTracksForTest(const QList<player::Track>& tracks, SortType type, bool descending);

// The songs of each disc image gathered, in start order, at the place of its first song.
QList<player::Track> keepCueDiscsWhole(const QList<player::Track>& tracks);

// The folder that names an album: the file's folder, or the one above a disc folder ("CD1",
// "Disc 2", "Диск 1"); its name alone, empty for a bare file name.
QString albumFolderOf(const QString& filePath);

// The album text, NUL and the album folder's name (when there is one).
QString albumKeyOf(const player::Track& track);

// Disc, then track number (numbered first), then file name (chunked natural), title, id.
int compareAlbumOrder(const player::Track& a, const player::Track& b);

}  // namespace torvelina::library
