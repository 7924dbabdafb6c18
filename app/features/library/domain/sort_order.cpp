/*
 * Sorts track lists by working out an order of indices and copying the tracks only at the end.
 * Orders by text write one natural key per track into `SortKeys`; orders by numbers replace shared
 * texts with integer ranks and compare small entries. A descending order is the ascending one
 * reversed, and only then are the songs of disc images gathered. The pairwise comparisons of names
 * follow similar rules without stored keys, and the album functions build the key that groups
 * tracks and the order inside an album.
 */
#include "app/features/library/domain/sort_order.h"

#include "app/features/library/domain/library_path.h"
#include "app/features/library/domain/ordered_tracks.h"
#include "app/features/library/domain/sort_keys.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace torvelina::library {
namespace {

using playback::Track;

constexpr std::int64_t kAbsentYear = 1 << 30;         // undated tracks after every year
constexpr std::int64_t kAbsentTrackNumber = 1 << 30;  // unnumbered tracks after every number

// ASCII digits only, as in the sort keys; QChar::isDigit would also accept the digits of other
// scripts.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int sign(qsizetype v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Two runs of ASCII digits by value, whatever their length.
int compareDigitRuns(QStringView a, QStringView b) {
    while (a.size() > 1 && a.front() == u'0') a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0') b = b.mid(1);
    // Without leading zeros the longer run is the larger number, so "10" follows "9" and "007"
    // equals "7". Nothing is converted to an integer, so a run of any length cannot overflow.
    if (a.size() != b.size()) return sign(a.size() - b.size());
    return sign(a.compare(b));
}

qsizetype digitRunEnd(QStringView s, qsizetype from) {
    while (from < s.size() && isDigit(s[from])) ++from;
    return from;
}

int comparePlain(QStringView a, QStringView b) { return sign(a.compare(b, Qt::CaseSensitive)); }

int compareNumbers(std::int64_t a, std::int64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// Full Unicode lower-casing, with a fast path for ASCII texts (most tags and paths), which
// QString::toLower walks through its Unicode tables for.
QString lowered(QStringView text) {
    bool hasUpper = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // One unit outside ASCII hands the whole text to Qt, since full lower-casing may change
        // its length.
        if (u >= 0x80) return text.toString().toLower();
        hasUpper = hasUpper || (u >= u'A' && u <= u'Z');
    }
    QString out = text.toString();
    if (!hasUpper) return out;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z') c = QChar(char16_t(u + 32));
    }
    return out;
}

// The start of the sort key: the first ASCII digit or letter with case.
qsizetype sortKeyStart(QStringView label) {
    qsizetype i = 0;
    while (i < label.size()) {
        char32_t cp = label[i].unicode();
        qsizetype units = 1;
        // A surrogate pair is joined into one code point, because its halves have no case of their
        // own and a cased letter outside the basic plane would be passed over.
        if (QChar::isHighSurrogate(cp) && i + 1 < label.size() && label[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(label[i], label[i + 1]);
            units = 2;
        }
        const bool asciiDigit = cp >= '0' && cp <= '9';
        // A letter counts when its upper and lower forms differ, so quotes, brackets and spaces
        // are passed over: "(Live) Song" starts at "L", index 1.
        if (asciiDigit || QChar::toUpper(cp) != QChar::toLower(cp)) return i;
        i += units;
    }
    // No usable start; callers then take the whole label as its key.
    return -1;
}

// What the orders by numbers need of each track, computed once before the sort.
struct SortEntry {
    // Ranks of texts many tracks share (artist, album): compared as the texts would be.
    std::int64_t rank = 0;
    // Used by `artistYearAlbum`, where `rank` holds the artist and this the album.
    std::int64_t secondRank = 0;
    // Depends on the sort type: the duration, the track's year, or the earliest year of the
    // artist's album.
    std::int64_t number = 0;
    // A track without a disc number counts as being on disc 1.
    std::int64_t disc = 1;
    std::int64_t track = kAbsentTrackNumber;
};

// The rank of each track's text among the distinct texts: equal texts share a rank, and ranks
// compare as the texts compare plainly. A library repeats each folder, artist and album many
// times, so each distinct text is lower-cased and compared while ranking, once, instead of on
// every step of the sort. `rawOf(i)` is track i's text as stored, `keyOf` makes its sort text.
template <class RawOf, class KeyOf>
std::vector<std::int64_t> ranksOf(qsizetype n, RawOf rawOf, KeyOf keyOf) {
    // The hash keeps views, not copies, so `rawOf` must return views of text that outlives this
    // call.
    QHash<QStringView, qsizetype> distinct;
    std::vector<QString> keys;
    std::vector<qsizetype> keyOfTrack(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const QStringView raw = rawOf(i);
        auto found = distinct.constFind(raw);
        if (found == distinct.constEnd()) {
            // The size before the append is the index the new key gets on the next line.
            found = distinct.insert(raw, qsizetype(keys.size()));
            keys.push_back(keyOf(raw));
        }
        keyOfTrack[static_cast<std::size_t>(i)] = *found;
    }
    std::vector<qsizetype> sorted(keys.size());
    std::iota(sorted.begin(), sorted.end(), qsizetype(0));
    std::sort(sorted.begin(), sorted.end(), [&keys](qsizetype a, qsizetype b) {
        return comparePlain(keys[std::size_t(a)], keys[std::size_t(b)]) < 0;
    });
    std::vector<std::int64_t> rankOfKey(keys.size());
    std::int64_t rank = 0;
    for (std::size_t j = 0; j < sorted.size(); ++j) {
        // Different raw texts may have the same key, so the rank rises only where the key changes:
        // "ABBA", "Abba" and "Blur" give the keys "abba", "abba" and "blur" and the ranks 0, 0 and
        // 1.
        if (j > 0 && keys[std::size_t(sorted[j])] != keys[std::size_t(sorted[j - 1])]) ++rank;
        rankOfKey[std::size_t(sorted[j])] = rank;
    }
    std::vector<std::int64_t> ranks(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        ranks[std::size_t(i)] = rankOfKey[std::size_t(keyOfTrack[std::size_t(i)])];
    return ranks;
}

// Disc, track number, then the lower-cased titles.
int compareDiscAndTrack(const SortEntry& a, QStringView titleA, const SortEntry& b, QStringView titleB) {
    if (const int c = compareNumbers(a.disc, b.disc)) return c;
    if (const int c = compareNumbers(a.track, b.track)) return c;
    return comparePlain(titleA, titleB);
}

// The view points into `path`, so the string must outlive it; do not pass a temporary.
QStringView fileNameView(const QString& path) { return QStringView(path).mid(lastSlashOf(path) + 1); }

// Accepts a prefix, optional separators and then digits up to the end: "CD1" and "Disc - 02" pass,
// "Discovery" and "Disc 1 Live" do not.
bool isDiscFolderName(QStringView name) {
    static const QString prefixes[] = {QStringLiteral("disc"), QStringLiteral("disk"), QStringLiteral("cd"),
                                       QString::fromUtf8("диск")};
    for (const QString& prefix : prefixes) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        qsizetype i = prefix.size();
        while (i < name.size() &&
               (name[i].isSpace() || name[i] == u'.' || name[i] == u'_' || name[i] == u'-'))
            ++i;
        // Without this test a bare "Disc" would pass, since the digit loop below may take no
        // digits at all. No prefix begins another one, so returning here skips no other match.
        if (i == name.size()) return false;
        while (i < name.size() && name[i].isDigit()) ++i;
        if (i == name.size()) return true;
    }
    return false;
}

}  // namespace

QString sortTypeName(SortType type) {
    switch (type) {
        case SortType::title:
            return QStringLiteral("title");
        case SortType::artist:
            return QStringLiteral("artist");
        case SortType::album:
            return QStringLiteral("album");
        case SortType::duration:
            return QStringLiteral("duration");
        case SortType::folder:
            return QStringLiteral("folder");
        case SortType::fileName:
            return QStringLiteral("fileName");
        case SortType::year:
            return QStringLiteral("year");
        case SortType::albumTrackNumber:
            return QStringLiteral("albumTrackNumber");
        case SortType::artistYearAlbum:
            return QStringLiteral("artistYearAlbum");
        case SortType::dateAdded:
            return QStringLiteral("dateAdded");
    }
    // Reached only by a value that is none of the enumerators; it reads as title.
    return QStringLiteral("title");
}

// Searches through `sortTypeName`, so the two directions cannot disagree. The match is exact, case
// included, and an unknown name gives no value, leaving the fallback to the caller.
std::optional<SortType> sortTypeNamed(const QString& name) {
    for (SortType type : kAllSortTypes) {
        if (sortTypeName(type) == name) return type;
    }
    return std::nullopt;
}

// Allocates the largest size the key can need and cuts it to what was written. "track 07" gets 16
// units and uses 9: the six of "track ", then '0', the run length 1 and '7'. The argument must be
// lower-cased already.
QString naturalKeyOf(QStringView lowered) {
    QString key(naturalKeyRoom(lowered.size()), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(key.data());
    key.resize(naturalKeyWritten(lowered, false, begin) - begin);
    return key;
}

// Builds a list of one key, so a single name gets the same key as it would in a sort. The result
// is copied out because the view would end with `keys`.
QString naturalKeyOfName(QStringView name) {
    SortKeys keys;
    keys.appendNaturalKey(name);
    return keys[0].toString();
}

// Walks both lower-cased names together, comparing digit runs by value and other units one by one,
// so "Track 2" precedes "track 10". Zero does not mean the same text: "a01" and "A1" compare
// equal, and a caller that needs a definite order must break the tie.
int compareNaturalNames(const QString& a, const QString& b) {
    const QString la = a.toLower();
    const QString lb = b.toLower();
    QStringView va(la);
    QStringView vb(lb);
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < va.size() && j < vb.size()) {
        if (isDigit(va[i]) && isDigit(vb[j])) {
            const qsizetype endA = digitRunEnd(va, i);
            const qsizetype endB = digitRunEnd(vb, j);
            if (const int c = compareDigitRuns(va.sliced(i, endA - i), vb.sliced(j, endB - j))) return c;
            // Runs equal in value may differ in length, so each side moves on by its own run and
            // the two positions can drift apart.
            i = endA;
            j = endB;
        } else {
            if (va[i] != vb[j]) return va[i].unicode() < vb[j].unicode() ? -1 : 1;
            ++i;
            ++j;
        }
    }
    // At least one name is used up here, and the one with text left goes last. The remainders are
    // compared, not the full sizes: "a01" and "a1" both have nothing left and are equal, though
    // one is longer.
    return sign((va.size() - i) - (vb.size() - j));
}

QString sortKeyOf(const QString& label) {
    const qsizetype start = sortKeyStart(label);
    return start < 0 ? label : label.mid(start);
}

int compareSortLabels(const QString& a, const QString& b) {
    // Labels that differ only in case, leading zeros or skipped leading signs tie here; the plain
    // comparison then separates them, so zero is left for identical labels.
    if (const int c = compareNaturalNames(sortKeyOf(a), sortKeyOf(b))) return c;
    return comparePlain(a, b);
}

// Compares whole chunks, each all digits or all other characters, with case counting. This is not
// the order of `compareNaturalNames`: "a1" comes before "a-1" here because the chunk "a" is
// shorter than "a-", while the other function compares '1' with '-' and puts "a-1" first.
int compareNatural(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitsA = isDigit(a[i]);
        const bool digitsB = isDigit(b[j]);
        qsizetype endA = i;
        while (endA < a.size() && isDigit(a[endA]) == digitsA) ++endA;
        qsizetype endB = j;
        while (endB < b.size() && isDigit(b[endB]) == digitsB) ++endB;
        const QStringView chunkA = QStringView(a).sliced(i, endA - i);
        const QStringView chunkB = QStringView(b).sliced(j, endB - j);
        // Only two digit chunks compare as numbers; a digit chunk against a text chunk compares as
        // text.
        const int c = digitsA && digitsB ? compareDigitRuns(chunkA, chunkB) : sign(chunkA.compare(chunkB));
        if (c) return c;
        i = endA;
        j = endB;
    }
    // All shared chunks were equal, so the name with chunks left goes last.
    const bool restA = i < a.size();
    const bool restB = j < b.size();
    return restA == restB ? 0 : restA ? 1 : -1;
}

QList<Track> keepCueDiscsWhole(const QList<Track>& tracks) {
    const bool anyCue =
        std::any_of(tracks.cbegin(), tracks.cend(), [](const Track& t) { return t.cueStartMs; });
    // Returning the list itself shares its data instead of copying the tracks one by one.
    if (!anyCue) return tracks;
    std::vector<qsizetype> order(std::size_t(tracks.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    return tracksAt(tracks, keepingDiscsWhole(tracks, std::move(order)));
}

namespace {

// By the natural key of the label's sort key, then the label itself, then the list's order.
std::vector<qsizetype> orderByLabel(const QList<Track>& tracks, QString Track::*label) {
    SortKeys keys;
    // The 24 units per track are only an estimate; the buffer grows when the keys need more.
    keys.reserve(tracks.size(), tracks.size() * 24);
    for (const Track& t : tracks) {
        const QString& text = t.*label;
        const qsizetype start = sortKeyStart(text);
        keys.appendNaturalKey(start < 0 ? QStringView(text) : QStringView(text).mid(start));
    }
    // "Song 1" and "song 01" have equal keys, so the stored labels decide: 'S' sorts before 's'
    // and "Song 1" goes first.
    return keys.order(nullptr, [&tracks, label](qsizetype a, qsizetype b) {
        const int c = comparePlain(tracks[a].*label, tracks[b].*label);
        return c != 0 ? c < 0 : a < b;
    });
}

// By `leading` when given, then the natural key of the file name, then the list's order.
std::vector<qsizetype> orderByFileName(const QList<Track>& tracks, const std::vector<std::int64_t>* leading) {
    SortKeys keys;
    keys.reserve(tracks.size(), tracks.size() * 40);
    for (const Track& t : tracks) keys.appendNaturalKey(fileNameView(t.filePath));
    return keys.order(leading);
}

// The orders by numbers: duration, year, album and track, artist, year and album.
std::vector<qsizetype> orderByNumbers(const QList<Track>& tracks, SortType type) {
    const qsizetype n = tracks.size();
    std::vector<SortEntry> entries(static_cast<std::size_t>(n));
    SortKeys titles;  // lower-cased, for the disc-and-track tie-break
    // Tracks of equal duration stay in list order, so no titles are stored for that type and
    // `titles` must not be indexed. For the other types each track adds exactly one key, which
    // keeps `titles[i]` the title of track i.
    const bool byTitles = type != SortType::duration;
    if (byTitles) titles.reserve(n, n * 24);
    for (qsizetype i = 0; i < n; ++i) {
        const Track& t = tracks[i];
        SortEntry& e = entries[static_cast<std::size_t>(i)];
        e.disc = t.discNumber.value_or(1);
        e.track = t.trackNumber.value_or(kAbsentTrackNumber);
        if (type == SortType::duration) e.number = t.durationInSeconds;
        if (type == SortType::year) e.number = t.year.value_or(kAbsentYear);
        if (byTitles) titles.appendLowered(t.title);
    }
    const auto lowerCased = [](QStringView text) { return lowered(text); };
    const auto albumOf = [&tracks](qsizetype i) { return QStringView(tracks[i].album); };
    // For these two types `rank` is the album's; for `artistYearAlbum` below it is the artist's.
    if (type == SortType::year || type == SortType::albumTrackNumber) {
        const std::vector<std::int64_t> albums = ranksOf(n, albumOf, lowerCased);
        for (qsizetype i = 0; i < n; ++i) entries[std::size_t(i)].rank = albums[std::size_t(i)];
    }
    if (type == SortType::artistYearAlbum) {
        const std::vector<std::int64_t> artists = ranksOf(
            n, [&tracks](qsizetype i) { return QStringView(tracks[i].artist); }, lowerCased);
        const std::vector<std::int64_t> albums = ranksOf(n, albumOf, lowerCased);
        // Each artist's album counts from its earliest year.
        QHash<std::pair<std::int64_t, std::int64_t>, std::int64_t> earliest;
        earliest.reserve(n / 8);
        for (qsizetype i = 0; i < n; ++i) {
            SortEntry& e = entries[static_cast<std::size_t>(i)];
            e.rank = artists[std::size_t(i)];
            e.secondRank = albums[std::size_t(i)];
            // Tracks of one album dated 1999 and 2001 both end up with 1999, so the album is not
            // split. An undated track brings the large absent value, which any ordinary year
            // replaces.
            const std::int64_t year = tracks[i].year.value_or(kAbsentYear);
            auto found = earliest.find({e.rank, e.secondRank});
            if (found == earliest.end()) {
                earliest.insert({e.rank, e.secondRank}, year);
            } else if (year < *found) {
                *found = year;
            }
        }
        // Needs a second pass, since the earliest year is known only once all tracks have been
        // seen.
        for (SortEntry& e : entries) e.number = earliest.value({e.rank, e.secondRank});
    }

    const auto compare = [&](qsizetype ia, qsizetype ib) {
        const SortEntry& a = entries[std::size_t(ia)];
        const SortEntry& b = entries[std::size_t(ib)];
        switch (type) {
            case SortType::duration:
                return compareNumbers(a.number, b.number);
            case SortType::year:
                if (const int c = compareNumbers(a.number, b.number)) return c;
                if (const int c = compareNumbers(a.rank, b.rank)) return c;
                return compareDiscAndTrack(a, titles[ia], b, titles[ib]);
            case SortType::albumTrackNumber:
                if (const int c = compareNumbers(a.rank, b.rank)) return c;
                return compareDiscAndTrack(a, titles[ia], b, titles[ib]);
            case SortType::artistYearAlbum:
                if (const int c = compareNumbers(a.rank, b.rank)) return c;
                if (const int c = compareNumbers(a.number, b.number)) return c;
                // Keeps two albums of the same artist and year apart; without it their songs would
                // be mixed by disc and track number.
                if (const int c = compareNumbers(a.secondRank, b.secondRank)) return c;
                return compareDiscAndTrack(a, titles[ia], b, titles[ib]);
            // The caller passes only the four types above; a zero would leave the list order.
            default:
                return 0;
        }
    };
    // Indices are sorted, not the entries: a swap moves eight bytes. Ties fall back to the list's
    // own order, so the sort is stable.
    std::vector<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return order;
}

}  // namespace

QList<Track> sortTracksForTest(const QList<Track>& tracks, SortType type, bool descending) {
    const qsizetype n = tracks.size();
    std::vector<qsizetype> order;
    switch (type) {
        case SortType::title:
            order = orderByLabel(tracks, &Track::title);
            break;
        case SortType::artist:
            order = orderByLabel(tracks, &Track::artist);
            break;
        case SortType::album:
            order = orderByLabel(tracks, &Track::album);
            break;
        case SortType::fileName:
            order = orderByFileName(tracks, nullptr);
            break;
        case SortType::folder: {
            const std::vector<std::int64_t> folders = ranksOf(
                n,
                [&tracks](qsizetype i) {
                    // Must stay a reference: `ranksOf` keeps the returned view as a hash key, and
                    // a local copy of the path would be gone by then.
                    const QString& path = tracks[i].filePath;
                    // A negative position, meaning no slash, is held at 0, so such paths share the
                    // empty folder text.
                    return QStringView(path).first(std::max<qsizetype>(0, lastSlashOf(path)));
                },
                [](QStringView text) { return lowered(text); });
            order = orderByFileName(tracks, &folders);
            break;
        }
        case SortType::dateAdded: {
            // Newest first: the negated time sorts ascending.
            std::vector<std::int64_t> added(static_cast<std::size_t>(n));
            for (qsizetype i = 0; i < n; ++i) {
                const Track& t = tracks[i];
                // Times 2000 and 5000 become -2000 and -5000, so the later one sorts first. A
                // track without a time counts as 0 and follows all tracks with a positive one.
                added[std::size_t(i)] = -(t.addedAt ? t.addedAt->toMSecsSinceEpoch() : 0);
            }
            order = orderByFileName(tracks, &added);
            break;
        }
        case SortType::duration:
        case SortType::year:
        case SortType::albumTrackNumber:
        case SortType::artistYearAlbum:
            order = orderByNumbers(tracks, type);
            break;
    }
    // Turns the whole order, ties included: equal tracks come out in reverse list order, and
    // undated ones move to the front.
    if (descending) std::reverse(order.begin(), order.end());
    // Must follow the reversal, which would otherwise list each disc from its last song to its
    // first. By title and by duration the songs of a disc are left where they sorted.
    if (type != SortType::title && type != SortType::duration)
        order = keepingDiscsWhole(tracks, std::move(order));
    return tracksAt(tracks, order);
}

// Gives the name of the folder holding the file, or of the folder above when the first is a disc
// folder. For "/music/Album/CD 1/01.flac" `last` is 17 and `before` is 12, which gives "CD 1";
// `above` is then 6 and the result is "Album".
QString albumFolderOf(const QString& filePath) {
    const QStringView path(filePath);
    const qsizetype last = lastSlashOf(path);
    if (last < 0) return {};
    const qsizetype before = last > 0 ? lastSlashOf(path.first(last)) : -1;
    QStringView folder = path.sliced(before + 1, last - before - 1);
    // Stepping up needs a slash before the folder, so "CD 1/01.flac" keeps "CD 1".
    if (before >= 0 && isDiscFolderName(folder.trimmed())) {
        const qsizetype above = before > 0 ? lastSlashOf(path.first(before)) : -1;
        folder = path.sliced(above + 1, before - above - 1);
    }
    return folder.toString();
}

// Albums of the same name in different folders get different keys, while the disc folders of one
// set share the key of their parent. The zero character marks where the album ends, so "AB" in "C"
// does not meet "A" in "BC".
QString albumKeyOf(const Track& track) {
    const QString folder = albumFolderOf(track.filePath);
    if (folder.isEmpty()) return track.album;
    return track.album + QChar(0) + folder;
}

int compareAlbumOrder(const Track& a, const Track& b) {
    // A missing disc number counts as 1, so such tracks mix with those of the first disc.
    if (const int c = compareNumbers(a.discNumber.value_or(1), b.discNumber.value_or(1))) return c;
    if (a.trackNumber && b.trackNumber) {
        if (const int c = compareNumbers(*a.trackNumber, *b.trackNumber)) return c;
    } else if (a.trackNumber || b.trackNumber) {
        // Exactly one of the two has a track number here, and the numbered one goes first.
        return a.trackNumber ? -1 : 1;
    }
    if (const int c = compareNatural(fileNameOf(a.filePath), fileNameOf(b.filePath))) return c;
    if (const int c = comparePlain(a.title, b.title)) return c;
    // The id settles what is still equal, so the order does not depend on how the list was
    // arranged before.
    return comparePlain(a.id, b.id);
}

}  // namespace torvelina::library
