/*
 * Gives tracks their equality, hash, partial copy and text. `identity` and `hash` list the same
 * fields and must stay in step, since tracks that compare equal have to hash equally. `addedAt` is
 * in neither, yet `copyWith` carries it over with the other fields it cannot replace.
 */
#include "app/features/playback/domain/entities/track.h"

#include <QHashFunctions>

#include <tuple>

namespace torvelina::playback {
namespace {

// The tuple holds references and copies nothing, so it must not outlive the track.
auto identity(const Track& t) {
    return std::tie(t.id, t.title, t.artist, t.album, t.filePath, t.alternateStreamUrls,
                    t.adaptiveFallbackPaths, t.isHls, t.durationInSeconds, t.albumArtPath, t.genre, t.year,
                    t.discNumber, t.trackNumber, t.cueStartMs, t.cueEndMs);
}

template <class T>
std::size_t hashOptional(const std::optional<T>& v, std::size_t seed) {
    // The running hash goes in as the seed, which chains the fields. The leading `::` is needed:
    // the `qHash` of this namespace would hide the global overloads for plain integers.
    return v ? ::qHash(*v, seed) : seed ^ 0x51ed27U;
}

}  // namespace

bool Track::operator==(const Track& other) const { return identity(*this) == identity(other); }

std::size_t Track::hash() const {
    QtPrivate::QHashCombine combine;
    std::size_t h = 0;
    h = combine(h, id);
    h = combine(h, title);
    h = combine(h, artist);
    h = combine(h, album);
    h = combine(h, filePath);
    for (const QString& s : alternateStreamUrls) h = combine(h, s);
    // The count marks where the list ends. Without it, lists [a, b] and [] would feed the same
    // sequence as [a] and [b].
    h = combine(h, alternateStreamUrls.size());
    for (const QString& s : adaptiveFallbackPaths) h = combine(h, s);
    h = combine(h, adaptiveFallbackPaths.size());
    h = combine(h, isHls);
    h = combine(h, durationInSeconds);
    h = hashOptional(albumArtPath, h);
    h = hashOptional(genre, h);
    h = hashOptional(year, h);
    h = hashOptional(discNumber, h);
    h = hashOptional(trackNumber, h);
    h = hashOptional(cueStartMs, h);
    h = hashOptional(cueEndMs, h);
    return h;
}

std::size_t qHash(const Track& track, std::size_t seed) { return track.hash() ^ seed; }

Track Track::copyWith(const Changes& c) const {
    Track t = *this;
    if (c.adaptiveFallbackPaths) t.adaptiveFallbackPaths = *c.adaptiveFallbackPaths;
    if (c.album) t.album = *c.album;
    // Assigned as an optional, after the check that it is given: a cover, genre or year can be
    // replaced here but not cleared.
    if (c.albumArtPath) t.albumArtPath = c.albumArtPath;
    if (c.artist) t.artist = *c.artist;
    if (c.durationInSeconds) t.durationInSeconds = *c.durationInSeconds;
    if (c.genre) t.genre = c.genre;
    if (c.title) t.title = *c.title;
    if (c.year) t.year = c.year;
    return t;
}

QString Track::formattedDuration() const {
    // Minutes are not carried into hours: 3725 s gives 62 and 5, shown as "62:05".
    const std::int64_t minutes = durationInSeconds / 60;
    const std::int64_t seconds = durationInSeconds % 60;
    return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
}

QString Track::toString() const {
    return QStringLiteral("Track(id: ") + id + QStringLiteral(", title: ") + title +
           QStringLiteral(", artist: ") + artist + QStringLiteral(")");
}

}  // namespace torvelina::playback
