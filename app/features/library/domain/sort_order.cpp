#include "app/features/library/domain/sort_order.h"

#include "app/features/library/domain/library_path.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace torvelina::library {
namespace {

using playback::Track;

constexpr std::int64_t kAbsentYear = 1 << 30;         // undated tracks after every year
constexpr std::int64_t kAbsentTrackNumber = 1 << 30;  // unnumbered tracks after every number

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int sign(qsizetype v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Two runs of ASCII digits by value, whatever their length.
int compareDigitRuns(QStringView a, QStringView b) {
    while (a.size() > 1 && a.front() == u'0') a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0') b = b.mid(1);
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
        if (QChar::isHighSurrogate(cp) && i + 1 < label.size() && label[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(label[i], label[i + 1]);
            units = 2;
        }
        const bool asciiDigit = cp >= '0' && cp <= '9';
        if (asciiDigit || QChar::toUpper(cp) != QChar::toLower(cp)) return i;
        i += units;
    }
    return -1;
}

// What one order needs of each track, computed once before the sort.
struct SortEntry {
    QString first;   // compared plainly
    std::uint64_t firstPrefix = 0;  // `first`'s first four UTF-16 units, see prefixOf
    QString second;  // compared plainly, after the number
    std::uint64_t secondPrefix = 0;
    QString title;   // lower-cased title for the disc-and-track tie-break
    // Ranks of texts many tracks share (folder, artist, album): compared as the texts would be.
    std::int64_t rank = 0;
    std::int64_t secondRank = 0;
    std::int64_t number = 0;
    std::int64_t disc = 1;
    std::int64_t track = kAbsentTrackNumber;
    qsizetype index = 0;
};

// A key's first four UTF-16 units packed with the first highest, short keys padded with zeros: two
// keys whose prefixes differ compare as their prefixes do, so most comparisons of a sort by a text
// never touch the texts.
std::uint64_t prefixOf(QStringView key) {
    std::uint64_t prefix = 0;
    for (qsizetype i = 0; i < 4; ++i) prefix = (prefix << 16) | (i < key.size() ? key[i].unicode() : 0u);
    return prefix;
}

// Two keys with their prefixes: compared by the prefixes, and by the keys only where those are alike.
int comparePrefixed(std::uint64_t prefixA, QStringView a, std::uint64_t prefixB, QStringView b) {
    if (prefixA != prefixB) return prefixA < prefixB ? -1 : 1;
    return comparePlain(a, b);
}

int compareFirstKeys(const SortEntry& a, const SortEntry& b) {
    return comparePrefixed(a.firstPrefix, a.first, b.firstPrefix, b.first);
}

// The rank of each track's text among the distinct texts: equal texts share a rank, and ranks
// compare as the texts compare plainly. A library repeats each folder, artist and album many
// times, so each distinct text is lower-cased and compared while ranking, once, instead of on
// every step of the sort. `rawOf(i)` is track i's text as stored, `keyOf` makes its sort text.
template <class RawOf, class KeyOf>
std::vector<std::int64_t> ranksOf(qsizetype n, RawOf rawOf, KeyOf keyOf) {
    QHash<QStringView, qsizetype> distinct;
    std::vector<QString> keys;
    std::vector<qsizetype> keyOfTrack(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const QStringView raw = rawOf(i);
        auto found = distinct.constFind(raw);
        if (found == distinct.constEnd()) {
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
        if (j > 0 && keys[std::size_t(sorted[j])] != keys[std::size_t(sorted[j - 1])]) ++rank;
        rankOfKey[std::size_t(sorted[j])] = rank;
    }
    std::vector<std::int64_t> ranks(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        ranks[std::size_t(i)] = rankOfKey[std::size_t(keyOfTrack[std::size_t(i)])];
    return ranks;
}

int compareDiscAndTrack(const SortEntry& a, const SortEntry& b) {
    if (const int c = compareNumbers(a.disc, b.disc)) return c;
    if (const int c = compareNumbers(a.track, b.track)) return c;
    return comparePlain(a.title, b.title);
}

// Any order's songs of one disc image, gathered at the place of the first of them.
QList<Track> inOrderKeepingDiscs(const QList<Track>& tracks, const std::vector<qsizetype>& order,
                                 bool keepDiscs) {
    QList<Track> out;
    out.reserve(tracks.size());
    if (!keepDiscs) {
        for (qsizetype i : order) out.append(tracks[i]);
        return out;
    }
    QHash<QString, std::vector<qsizetype>> discs;
    for (qsizetype i : order) {
        if (tracks[i].cueStartMs) discs[tracks[i].filePath].push_back(i);
    }
    if (discs.isEmpty()) {
        for (qsizetype i : order) out.append(tracks[i]);
        return out;
    }
    for (auto& songs : discs) {
        std::stable_sort(songs.begin(), songs.end(), [&](qsizetype a, qsizetype b) {
            return *tracks[a].cueStartMs < *tracks[b].cueStartMs;
        });
    }
    for (qsizetype i : order) {
        const Track& t = tracks[i];
        if (!t.cueStartMs) {
            out.append(t);
            continue;
        }
        auto disc = discs.find(t.filePath);
        if (disc->empty()) continue;  // placed at its first song already
        for (qsizetype song : *disc) out.append(tracks[song]);
        disc->clear();
    }
    return out;
}

bool isDiscFolderName(QStringView name) {
    static const QString prefixes[] = {QStringLiteral("disc"), QStringLiteral("disk"), QStringLiteral("cd"),
                                       QString::fromUtf8("диск")};
    for (const QString& prefix : prefixes) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        qsizetype i = prefix.size();
        while (i < name.size() &&
               (name[i].isSpace() || name[i] == u'.' || name[i] == u'_' || name[i] == u'-'))
            ++i;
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
    return QStringLiteral("title");
}

std::optional<SortType> sortTypeNamed(const QString& name) {
    for (SortType type : kAllSortTypes) {
        if (sortTypeName(type) == name) return type;
    }
    return std::nullopt;
}

namespace {

// Writes the natural key of `s` (already lower-cased, or ASCII to be lower-cased on the way).
QString naturalKeyWritten(QStringView s, bool lowerAscii) {
    // A digit run of n units becomes at most n + 2.
    QString key(s.size() + (s.size() + 1) / 2 * 2, Qt::Uninitialized);
    QChar* out = key.data();
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (!isDigit(c)) {
            const char16_t u = c.unicode();
            *out++ = QChar(lowerAscii && u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
            ++i;
            continue;
        }
        const qsizetype end = digitRunEnd(s, i);
        qsizetype from = i;
        while (end - from > 1 && s[from] == u'0') ++from;
        // Any digit compares alike with a non-digit, so '0' stands for the run; its length then
        // orders runs of different size, its digits runs of the same size.
        *out++ = QChar(u'0');
        *out++ = QChar(char16_t(std::min<qsizetype>(end - from, 0xFFFF)));
        for (qsizetype d = from; d < end; ++d) *out++ = s[d];
        i = end;
    }
    key.resize(out - key.constData());
    return key;
}

bool isAscii(QStringView s) {
    for (QChar c : s) {
        if (c.unicode() >= 0x80) return false;
    }
    return true;
}

// `naturalKeyOf` of the lower-cased text, lower-casing ASCII texts on the way.
QString naturalKeyOfLowered(QStringView s) {
    if (isAscii(s)) return naturalKeyWritten(s, true);
    return naturalKeyWritten(s.toString().toLower(), false);
}

}  // namespace

QString naturalKeyOf(QStringView lowered) { return naturalKeyWritten(lowered, false); }

QString naturalKeyOfName(QStringView name) { return naturalKeyOfLowered(name); }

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
            i = endA;
            j = endB;
        } else {
            if (va[i] != vb[j]) return va[i].unicode() < vb[j].unicode() ? -1 : 1;
            ++i;
            ++j;
        }
    }
    return sign((va.size() - i) - (vb.size() - j));
}

QString sortKeyOf(const QString& label) {
    const qsizetype start = sortKeyStart(label);
    return start < 0 ? label : label.mid(start);
}

int compareSortLabels(const QString& a, const QString& b) {
    if (const int c = compareNaturalNames(sortKeyOf(a), sortKeyOf(b))) return c;
    return comparePlain(a, b);
}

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
        const int c = digitsA && digitsB ? compareDigitRuns(chunkA, chunkB) : sign(chunkA.compare(chunkB));
        if (c) return c;
        i = endA;
        j = endB;
    }
    const bool restA = i < a.size();
    const bool restB = j < b.size();
    return restA == restB ? 0 : restA ? 1 : -1;
}

QList<Track> keepCueDiscsWhole(const QList<Track>& tracks) {
    const bool anyCue =
        std::any_of(tracks.cbegin(), tracks.cend(), [](const Track& t) { return t.cueStartMs; });
    if (!anyCue) return tracks;
    std::vector<qsizetype> order(std::size_t(tracks.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    return inOrderKeepingDiscs(tracks, order, true);
}

QList<Track> sortTracksForTest(const QList<Track>& tracks, SortType type, bool descending) {
    const qsizetype n = tracks.size();
    std::vector<SortEntry> entries(static_cast<std::size_t>(n));
    const auto naturalLabel = [](const QString& label) {
        const qsizetype start = sortKeyStart(label);
        return naturalKeyOfLowered(start < 0 ? QStringView(label) : QStringView(label).mid(start));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const Track& t = tracks[i];
        SortEntry& e = entries[static_cast<std::size_t>(i)];
        e.index = i;
        e.disc = t.discNumber.value_or(1);
        e.track = t.trackNumber.value_or(kAbsentTrackNumber);
        switch (type) {
            case SortType::title:
                e.first = naturalLabel(t.title);
                break;
            case SortType::artist:
                e.first = naturalLabel(t.artist);
                break;
            case SortType::album:
                e.first = naturalLabel(t.album);
                break;
            case SortType::duration:
                e.number = t.durationInSeconds;
                break;
            case SortType::folder:
                e.second = naturalKeyOfLowered(QStringView(t.filePath).mid(lastSlashOf(t.filePath) + 1));
                break;
            case SortType::fileName:
                e.first = naturalKeyOfLowered(QStringView(t.filePath).mid(lastSlashOf(t.filePath) + 1));
                break;
            case SortType::year:
                e.number = t.year.value_or(kAbsentYear);
                e.title = lowered(t.title);
                break;
            case SortType::albumTrackNumber:
            case SortType::artistYearAlbum:
                e.title = lowered(t.title);
                break;
            case SortType::dateAdded:
                // Newest first: the negated time sorts ascending.
                e.number = -(t.addedAt ? t.addedAt->toMSecsSinceEpoch() : 0);
                e.first = naturalKeyOfLowered(QStringView(t.filePath).mid(lastSlashOf(t.filePath) + 1));
                break;
        }
        e.firstPrefix = prefixOf(e.first);
        e.secondPrefix = prefixOf(e.second);
    }
    const auto lowerCased = [](QStringView text) { return lowered(text); };
    const auto albumOf = [&tracks](qsizetype i) { return QStringView(tracks[i].album); };
    if (type == SortType::folder) {
        const std::vector<std::int64_t> folders = ranksOf(
            n,
            [&tracks](qsizetype i) {
                const QString& path = tracks[i].filePath;
                return QStringView(path).first(std::max<qsizetype>(0, lastSlashOf(path)));
            },
            lowerCased);
        for (qsizetype i = 0; i < n; ++i) entries[std::size_t(i)].rank = folders[std::size_t(i)];
    }
    if (type == SortType::year || type == SortType::albumTrackNumber) {
        const std::vector<std::int64_t> albums = ranksOf(n, albumOf, lowerCased);
        for (qsizetype i = 0; i < n; ++i) entries[std::size_t(i)].rank = albums[std::size_t(i)];
    }
    if (type == SortType::artistYearAlbum) {
        const std::vector<std::int64_t> artists =
            ranksOf(n, [&tracks](qsizetype i) { return QStringView(tracks[i].artist); }, lowerCased);
        const std::vector<std::int64_t> albums = ranksOf(n, albumOf, lowerCased);
        // Each artist's album counts from its earliest year.
        QHash<std::pair<std::int64_t, std::int64_t>, std::int64_t> earliest;
        earliest.reserve(n / 8);
        for (qsizetype i = 0; i < n; ++i) {
            SortEntry& e = entries[static_cast<std::size_t>(i)];
            e.rank = artists[std::size_t(i)];
            e.secondRank = albums[std::size_t(i)];
            const std::int64_t year = tracks[i].year.value_or(kAbsentYear);
            auto found = earliest.find({e.rank, e.secondRank});
            if (found == earliest.end()) {
                earliest.insert({e.rank, e.secondRank}, year);
            } else if (year < *found) {
                *found = year;
            }
        }
        for (SortEntry& e : entries) e.number = earliest.value({e.rank, e.secondRank});
    }

    const auto compare = [&](const SortEntry& a, const SortEntry& b) {
        const Track& ta = tracks[a.index];
        const Track& tb = tracks[b.index];
        switch (type) {
            case SortType::title:
            case SortType::artist:
            case SortType::album: {
                if (const int c = compareFirstKeys(a, b)) return c;
                const QString& la = type == SortType::title    ? ta.title
                                    : type == SortType::artist ? ta.artist
                                                               : ta.album;
                const QString& lb = type == SortType::title    ? tb.title
                                    : type == SortType::artist ? tb.artist
                                                               : tb.album;
                return comparePlain(la, lb);
            }
            case SortType::duration:
                return compareNumbers(a.number, b.number);
            case SortType::folder:
                if (const int c = compareNumbers(a.rank, b.rank)) return c;
                return comparePrefixed(a.secondPrefix, a.second, b.secondPrefix, b.second);
            case SortType::fileName:
                return compareFirstKeys(a, b);
            case SortType::year:
                if (const int c = compareNumbers(a.number, b.number)) return c;
                if (const int c = compareNumbers(a.rank, b.rank)) return c;
                return compareDiscAndTrack(a, b);
            case SortType::albumTrackNumber:
                if (const int c = compareNumbers(a.rank, b.rank)) return c;
                return compareDiscAndTrack(a, b);
            case SortType::artistYearAlbum:
                if (const int c = compareNumbers(a.rank, b.rank)) return c;
                if (const int c = compareNumbers(a.number, b.number)) return c;
                if (const int c = compareNumbers(a.secondRank, b.secondRank)) return c;
                return compareDiscAndTrack(a, b);
            case SortType::dateAdded:
                if (const int c = compareNumbers(a.number, b.number)) return c;
                return compareFirstKeys(a, b);
        }
        return 0;
    };
    // Indices are sorted, not the entries: a swap moves four bytes. Ties fall back to the list's
    // own order, so the sort is stable.
    std::vector<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = compare(entries[std::size_t(a)], entries[std::size_t(b)]);
        return c != 0 ? c < 0 : a < b;
    });
    if (descending) std::reverse(order.begin(), order.end());
    return inOrderKeepingDiscs(tracks, order, type != SortType::title && type != SortType::duration);
}

QString albumFolderOf(const QString& filePath) {
    const QStringView path(filePath);
    const qsizetype last = lastSlashOf(path);
    if (last < 0) return {};
    const qsizetype before = last > 0 ? lastSlashOf(path.first(last)) : -1;
    QStringView folder = path.sliced(before + 1, last - before - 1);
    if (before >= 0 && isDiscFolderName(folder.trimmed())) {
        const qsizetype above = before > 0 ? lastSlashOf(path.first(before)) : -1;
        folder = path.sliced(above + 1, before - above - 1);
    }
    return folder.toString();
}

QString albumKeyOf(const Track& track) {
    const QString folder = albumFolderOf(track.filePath);
    if (folder.isEmpty()) return track.album;
    return track.album + QChar(0) + folder;
}

int compareAlbumOrder(const Track& a, const Track& b) {
    if (const int c = compareNumbers(a.discNumber.value_or(1), b.discNumber.value_or(1))) return c;
    if (a.trackNumber && b.trackNumber) {
        if (const int c = compareNumbers(*a.trackNumber, *b.trackNumber)) return c;
    } else if (a.trackNumber || b.trackNumber) {
        return a.trackNumber ? -1 : 1;
    }
    if (const int c = compareNatural(fileNameOf(a.filePath), fileNameOf(b.filePath))) return c;
    if (const int c = comparePlain(a.title, b.title)) return c;
    return comparePlain(a.id, b.id);
}

}  // namespace torvelina::library
