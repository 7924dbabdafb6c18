/*
 * Holds the word lists and limits that the artwork searches and the saver share, with small
 * helpers to test a name against them. The lists are in lower case and the comparisons are
 * case-sensitive, so callers must lower their text first or "Cover" will not match. One helper
 * wants the whole text to be equal, one looks at the ending, and one accepts a word anywhere in
 * the name.
 */
#pragma once
// The names and limits by which a picture lying in a folder is told to be a cover.

#include <QLatin1StringView>

#include <array>
#include <cstdint>

namespace torvelina::library::artwork {

// The leading dot is part of each entry. Without it the ending test would also accept a name such
// as "notjpg".
inline constexpr std::array<QLatin1StringView, 5> kImageExtensions{
    QLatin1StringView(".jpg"), QLatin1StringView(".jpeg"), QLatin1StringView(".png"),
    QLatin1StringView(".webp"), QLatin1StringView(".bmp")};

// Beside an audio file, in priority order.
inline constexpr std::array<QLatin1StringView, 6> kCoverNamesBesideFile{
    QLatin1StringView("cover"), QLatin1StringView("folder"),   QLatin1StringView("front"),
    QLatin1StringView("album"), QLatin1StringView("albumart"), QLatin1StringView("art")};

// For the folder cover of a CUE album, without order.
inline constexpr std::array<QLatin1StringView, 5> kFolderCoverNames{
    QLatin1StringView("cover"), QLatin1StringView("folder"), QLatin1StringView("front"),
    QLatin1StringView("album"), QLatin1StringView("art")};

// A picture whose name contains one of these is no cover.
inline constexpr std::array<QLatin1StringView, 12> kExcludedWords{
    QLatin1StringView("booklet"), QLatin1StringView("inside"), QLatin1StringView("back"),
    QLatin1StringView("tray"),    QLatin1StringView("disc"),   QLatin1StringView("label"),
    QLatin1StringView("obi"),     QLatin1StringView("matrix"), QLatin1StringView("spine"),
    QLatin1StringView("magnet"),  QLatin1StringView("badge"),  QLatin1StringView("sticker")};

// Compared with the whole folder name, so "Scans" matches once lowered but "scans 2" does not. The
// order carries no priority: the search goes by the folder listing.
inline constexpr std::array<QLatin1StringView, 9> kArtSubfoldersBesideFile{
    QLatin1StringView("artwork"), QLatin1StringView("artworks"), QLatin1StringView("scans"),
    QLatin1StringView("scan"),    QLatin1StringView("covers"),   QLatin1StringView("cover"),
    QLatin1StringView("booklet"), QLatin1StringView("images"),   QLatin1StringView("art")};

// Narrower than the list above: "cover" and "art" are not searched for a folder cover.
inline constexpr std::array<QLatin1StringView, 7> kArtSubfoldersForFolderCover{
    QLatin1StringView("covers"),  QLatin1StringView("scans"),    QLatin1StringView("scan"),
    QLatin1StringView("artwork"), QLatin1StringView("artworks"), QLatin1StringView("booklet"),
    QLatin1StringView("images")};

// Limits pictures lying beside a single audio file; the folder cover search does not apply it.
inline constexpr std::int64_t kBesideFileMaxBytes = 26'214'400;    // 25 MiB
// Besides refusing larger pictures, this caps how much of a tag the embedded picture readers load
// into memory.
inline constexpr std::int64_t kSavedPictureMaxBytes = 20'971'520;  // 20 MiB
// Compared with the encoded size in bytes, not with the picture's dimensions.
inline constexpr std::int64_t kShrinkAboveBytes = 4'194'304;       // 4 MiB
inline constexpr int kShrunkLongerSidePixels = 1200;
inline constexpr int kShrunkJpegQuality = 88;

// Works for a list of any length, as the size is deduced from the array.
template <std::size_t N>
bool isOneOf(const QString& lowered, const std::array<QLatin1StringView, N>& list) {
    for (QLatin1StringView entry : list) {
        if (lowered == entry) return true;
    }
    return false;
}

// Takes a full file name rather than an extension, so "front.cover.jpg" matches by its ending.
inline bool hasImageExtension(const QString& loweredName) {
    for (QLatin1StringView extension : kImageExtensions) {
        if (loweredName.endsWith(extension)) return true;
    }
    return false;
}

// A word also counts inside a longer one: "discography" is excluded through "disc".
inline bool containsExcludedWord(const QString& loweredBaseName) {
    for (QLatin1StringView word : kExcludedWords) {
        if (loweredBaseName.contains(word)) return true;
    }
    return false;
}

}  // namespace torvelina::library::artwork
