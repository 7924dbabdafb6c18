#pragma once
// The orderings the whole library uses: two kinds of natural (number-aware) comparison, the sort
// key of a label, the ten track orders, the album order and key, and the rule that keeps the
// songs of one CUE disc image together. Texts compare as UTF-16 code units; lower-casing is
// full Unicode lower-casing, the same in every language. Every comparison returns a negative
// number, zero or a positive number.

#include "app/features/playback/domain/entities/track.h"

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

// A text whose plain (code-unit) comparison with another such text gives what
// `compareNaturalNames` gives for the two lower-cased texts it was made from: each digit run is
// written as a marker, its length without leading zeros and its digits. Made once per track, it
// lets a large library sort with plain comparisons.
QString naturalKeyOf(QStringView lowered);
// The same for a text not yet lower-cased.
QString naturalKeyOfName(QStringView name);

// `compareNaturalNames` of the sort keys, then the labels themselves.
int compareSortLabels(const QString& a, const QString& b);

// Chunks of digits and of other units compared pairwise (digits as numbers, others plainly,
// letter case counting); the text with fewer chunks first.
int compareNatural(const QString& a, const QString& b);

// A copy sorted by `type` (stable: equal tracks keep their order), reversed when descending;
// CUE disc images are then kept whole except in the title and duration orders.
QList<playback::Track> sortTracksForTest(const QList<playback::Track>& tracks, SortType type,
                                         bool descending);

// The songs of each disc image gathered, in start order, at the place of its first song.
QList<playback::Track> keepCueDiscsWhole(const QList<playback::Track>& tracks);

// The folder that names an album: the file's folder, or the one above a disc folder ("CD1",
// "Disc 2", "Диск 1"); its name alone, empty for a bare file name.
QString albumFolderOf(const QString& filePath);

// The album text, NUL and the album folder's name (when there is one).
QString albumKeyOf(const playback::Track& track);

// Disc, then track number (numbered first), then file name (chunked natural), title, id.
int compareAlbumOrder(const playback::Track& a, const playback::Track& b);

}  // namespace torvelina::library
