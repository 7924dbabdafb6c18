#include "app/features/library/domain/sort_order.h"

#include "app/features/library/domain/library_path.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <vector>

namespace torvelina::library {
namespace {

using player::Track;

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

int compareNaturalLowered(QStringView a, QStringView b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const QChar ca = a[i];
        const QChar cb = b[j];
        if (isDigit(ca) && isDigit(cb)) {
            const qsizetype endA = digitRunEnd(a, i);
            const qsizetype endB = digitRunEnd(b, j);
            if (const int c = compareDigitRuns(a.sliced(i, endA - i), b.sliced(j, endB - j))) return c;
            i = endA;
            j = endB;
        } else {
            if (ca != cb) return ca.unicode() < cb.unicode() ? -1 : 1;
            ++i;
            ++j;
        }
    }
    return sign((a.size() - i) - (b.size() - j));
}

int comparePlain(const QString& a, const QString& b) { return sign(a.compare(b, Qt::CaseSensitive)); }

int compareDiscAndTrack(const Track& a, const Track& b, const QString& aTitle, const QString& bTitle) {
    const std::int64_t discA = a.discNumber.value_or(1);
    const std::int64_t discB = b.discNumber.value_or(1);
    if (discA != discB) return discA < discB ? -1 : 1;
    const std::int64_t trackA = a.trackNumber.value_or(kAbsentTrackNumber);
    const std::int64_t trackB = b.trackNumber.value_or(kAbsentTrackNumber);
    if (trackA != trackB) return trackA < trackB ? -1 : 1;
    return comparePlain(aTitle, bTitle);
}

// What one order needs of each track, computed once before the sort.
struct SortKeys {
    QString text;       // lower-cased or sort-keyed, by order
    QString secondary;  // lower-cased album, file name, ...
    QString title;      // lower-cased title for the disc-and-track tie-break
    std::int64_t number = 0;
};

QString folderPart(const QString& path) { return folderOf(path); }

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

int compareNaturalNames(const QString& a, const QString& b) {
    return compareNaturalLowered(a.toLower(), b.toLower());
}

QString sortKeyOf(const QString& label) {
    const QList<uint> codePoints = label.toUcs4();
    qsizetype units = 0;
    for (uint cp : codePoints) {
        const bool asciiDigit = cp >= '0' && cp <= '9';
        const bool cased = QChar::toUpper(cp) != QChar::toLower(cp);
        if (asciiDigit || cased) return label.mid(units);
        units += QChar::requiresSurrogates(cp) ? 2 : 1;
    }
    return label;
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
    QHash<QString, std::vector<const Track*>> discs;
    for (const Track& t : tracks) {
        if (t.cueStartMs) discs[t.filePath].push_back(&t);
    }
    if (discs.isEmpty()) return tracks;
    for (auto& songs : discs) {
        std::stable_sort(songs.begin(), songs.end(),
                         [](const Track* a, const Track* b) { return *a->cueStartMs < *b->cueStartMs; });
    }
    QList<Track> result;
    result.reserve(tracks.size());
    for (const Track& t : tracks) {
        if (!t.cueStartMs) {
            result.append(t);
            continue;
        }
        auto disc = discs.find(t.filePath);
        if (disc->empty()) continue;  // already placed at its first song
        for (const Track* song : *disc) result.append(*song);
        disc->clear();
    }
    return result;
}

QList<Track> sortTracksForTest(const QList<Track>& tracks, SortType type, bool descending) {
    const qsizetype n = tracks.size();
    std::vector<SortKeys> keys(static_cast<std::size_t>(n));
    QHash<QString, std::int64_t> earliestYear;
    if (type == SortType::artistYearAlbum) {
        for (const Track& t : tracks) {
            const QString group = t.artist.toLower() + QChar(0) + t.album.toLower();
            const std::int64_t year = t.year.value_or(kAbsentYear);
            auto found = earliestYear.find(group);
            if (found == earliestYear.end()) {
                earliestYear.insert(group, year);
            } else if (year < *found) {
                *found = year;
            }
        }
    }
    for (qsizetype i = 0; i < n; ++i) {
        const Track& t = tracks[i];
        SortKeys& k = keys[static_cast<std::size_t>(i)];
        switch (type) {
            case SortType::title:
                k.text = sortKeyOf(t.title).toLower();
                break;
            case SortType::artist:
                k.text = sortKeyOf(t.artist).toLower();
                break;
            case SortType::album:
                k.text = sortKeyOf(t.album).toLower();
                break;
            case SortType::duration:
                k.number = t.durationInSeconds;
                break;
            case SortType::folder:
                k.text = folderPart(t.filePath).toLower();
                k.secondary = fileNameOf(t.filePath).toLower();
                break;
            case SortType::fileName:
                k.secondary = fileNameOf(t.filePath).toLower();
                break;
            case SortType::year:
                k.number = t.year.value_or(kAbsentYear);
                k.text = t.album.toLower();
                k.title = t.title.toLower();
                break;
            case SortType::albumTrackNumber:
                k.text = t.album.toLower();
                k.title = t.title.toLower();
                break;
            case SortType::artistYearAlbum:
                k.text = t.artist.toLower();
                k.secondary = t.album.toLower();
                k.number = earliestYear.value(k.text + QChar(0) + k.secondary);
                k.title = t.title.toLower();
                break;
            case SortType::dateAdded:
                k.number = t.addedAt ? t.addedAt->toMSecsSinceEpoch() : 0;
                k.secondary = fileNameOf(t.filePath).toLower();
                break;
        }
    }

    const auto less = [&](qsizetype ia, qsizetype ib) {
        const SortKeys& a = keys[static_cast<std::size_t>(ia)];
        const SortKeys& b = keys[static_cast<std::size_t>(ib)];
        const Track& ta = tracks[ia];
        const Track& tb = tracks[ib];
        int c = 0;
        switch (type) {
            case SortType::title:
            case SortType::artist:
            case SortType::album: {
                c = compareNaturalLowered(a.text, b.text);
                if (c == 0) {
                    const QString& la = type == SortType::title    ? ta.title
                                        : type == SortType::artist ? ta.artist
                                                                   : ta.album;
                    const QString& lb = type == SortType::title    ? tb.title
                                        : type == SortType::artist ? tb.artist
                                                                   : tb.album;
                    c = comparePlain(la, lb);
                }
                break;
            }
            case SortType::duration:
                c = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
                break;
            case SortType::folder:
                c = comparePlain(a.text, b.text);
                if (c == 0) c = compareNaturalLowered(a.secondary, b.secondary);
                break;
            case SortType::fileName:
                c = compareNaturalLowered(a.secondary, b.secondary);
                break;
            case SortType::year:
                c = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
                if (c == 0) c = comparePlain(a.text, b.text);
                if (c == 0) c = compareDiscAndTrack(ta, tb, a.title, b.title);
                break;
            case SortType::albumTrackNumber:
                c = comparePlain(a.text, b.text);
                if (c == 0) c = compareDiscAndTrack(ta, tb, a.title, b.title);
                break;
            case SortType::artistYearAlbum:
                c = comparePlain(a.text, b.text);
                if (c == 0) c = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
                if (c == 0) c = comparePlain(a.secondary, b.secondary);
                if (c == 0) c = compareDiscAndTrack(ta, tb, a.title, b.title);
                break;
            case SortType::dateAdded:
                c = a.number > b.number ? -1 : a.number < b.number ? 1 : 0;  // newest first
                if (c == 0) c = compareNaturalLowered(a.secondary, b.secondary);
                break;
        }
        return c < 0;
    };

    std::vector<qsizetype> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), less);
    if (descending) std::reverse(order.begin(), order.end());

    QList<Track> sorted;
    sorted.reserve(n);
    for (qsizetype i : order) sorted.append(tracks[i]);
    if (type == SortType::title || type == SortType::duration) return sorted;
    return keepCueDiscsWhole(sorted);
}

QString albumFolderOf(const QString& filePath) {
    static const QRegularExpression discFolder(
        QStringLiteral("^(cd|disc|disk|диск)[\\s._-]*\\d+$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QStringList segments = filePath.split(QLatin1Char('/'));
    if (segments.size() < 2) return {};
    qsizetype at = segments.size() - 2;
    if (segments.size() > 2 && discFolder.match(segments[at].trimmed()).hasMatch()) --at;
    return segments[at];
}

QString albumKeyOf(const Track& track) {
    const QString folder = albumFolderOf(track.filePath);
    if (folder.isEmpty()) return track.album;
    return track.album + QChar(0) + folder;
}

int compareAlbumOrder(const Track& a, const Track& b) {
    const std::int64_t discA = a.discNumber.value_or(1);
    const std::int64_t discB = b.discNumber.value_or(1);
    if (discA != discB) return discA < discB ? -1 : 1;
    if (a.trackNumber && b.trackNumber) {
        if (*a.trackNumber != *b.trackNumber) return *a.trackNumber < *b.trackNumber ? -1 : 1;
    } else if (a.trackNumber || b.trackNumber) {
        return a.trackNumber ? -1 : 1;
    }
    if (const int c = compareNatural(fileNameOf(a.filePath), fileNameOf(b.filePath))) return c;
    if (const int c = comparePlain(a.title, b.title)) return c;
    return comparePlain(a.id, b.id);
}

}  // namespace torvelina::library
