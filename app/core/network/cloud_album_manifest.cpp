/*
 * Turns the JSON bytes of an album description into release fields and an ordered track list, and
 * picks the description and the cover image out of a folder listing. Downloaded bytes pass through
 * the same parser as bytes given directly, and it checks size, syntax and schema before reading
 * other fields. Tracks are stored under normalised paths and lookups normalise their argument the
 * same way, so both sides must keep using that one function. A list holds the tracks in order,
 * while a hash maps each path to its position in the list.
 */
#include "app/core/network/cloud_album_manifest.h"

#include "app/core/network/cloud_http_client.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>

namespace torvelina {

namespace {

using ManifestJson = nlohmann::ordered_json;

// A string that is not empty once trimmed, trimmed; anything else none.
std::optional<QString> manifestText(const ManifestJson& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    const QString text = QString::fromStdString(found->get_ref<const std::string&>()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// A number truncated towards zero that is 1 or more; anything else (0, negative, a string) none.
std::optional<std::int64_t> manifestPositiveInt(const ManifestJson& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return std::nullopt;
    // Unsigned comes first because the library also reports an unsigned number as an integer; read
    // as signed, a value above the int64 maximum would wrap instead of being refused.
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value < 1 || value > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return std::int64_t(value);
    }
    if (found->is_number_integer()) {
        const auto value = found->get<std::int64_t>();
        return value >= 1 ? std::optional<std::int64_t>(value) : std::nullopt;
    }
    // Only floating-point numbers get here: 2019.9 becomes 2019, while 0.7 becomes 0 and is
    // refused below.
    const double value = std::trunc(found->get<double>());
    // The upper bound stays just under 2^63 (about 9.22e18), since converting a double outside the
    // int64 range is undefined behaviour.
    if (!std::isfinite(value) || value < 1 || value >= 9.2e18) return std::nullopt;
    return std::int64_t(value);
}

const ManifestJson& manifestObjectOrEmpty(const ManifestJson& parent, const char* key) {
    // Static, so the returned reference stays valid after the call; a missing or mistyped section
    // then reads as one without fields. A section that is found belongs to the parent and lives
    // only as long as it does.
    static const ManifestJson empty = ManifestJson::object();
    const auto found = parent.find(key);
    return found != parent.end() && found->is_object() ? *found : empty;
}

QString manifestBaseName(const QString& path) {
    // In "cd1/song.flac" the last slash is at 3, so the name starts at 4: "song.flac". A path
    // ending in a slash gives an empty name.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

bool isCoverImage(const CloudItem& item) {
    if (item.isFolder) return false;
    const QString extension = item.extension();
    return extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg") ||
           extension == QLatin1String(".png") || extension == QLatin1String(".webp");
}

}  // namespace

std::optional<CloudAlbumManifest> CloudAlbumManifest::tryParse(const QByteArray& utf8) {
    if (utf8.size() > kMaxBytes) return std::nullopt;
    // The last argument turns exceptions off: broken JSON yields a discarded value, which the
    // object test on the next line refuses.
    const ManifestJson document = ManifestJson::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
    if (!document.is_object() || manifestText(document, "schema") != QLatin1String(kSchema)) return std::nullopt;
    CloudAlbumManifest manifest;
    const ManifestJson& release = manifestObjectOrEmpty(document, "release");
    manifest.title = manifestText(release, "title");
    manifest.albumArtist = manifestText(release, "albumArtist");
    manifest.year = manifestPositiveInt(release, "year");
    manifest.genre = manifestText(release, "genre");
    manifest.artworkFile = manifestText(manifestObjectOrEmpty(document, "artwork"), "file");
    const auto tracks = document.find("tracks");
    if (tracks != document.end() && tracks->is_array()) {
        for (const ManifestJson& entry : *tracks) {
            if (!entry.is_object()) continue;
            const std::optional<QString> file = manifestText(entry, "file");
            // Without a file name there is no key to store the tags under, so only this entry is
            // skipped and the rest still count.
            if (!file) continue;
            manifest.putTrack(normalizeRelativePath(*file),
                              {manifestText(entry, "title"), manifestText(entry, "artist"),
                               manifestText(entry, "album"), manifestText(entry, "genre"),
                               manifestPositiveInt(entry, "year"), manifestPositiveInt(entry, "disc"),
                               manifestPositiveInt(entry, "number"), manifestPositiveInt(entry, "durationMs")});
        }
    }
    return manifest;
}

QCoro::Task<std::optional<CloudAlbumManifest>> CloudAlbumManifest::download(CloudHttpClient& client, QUrl url) {
    HttpRequest request;
    request.url = std::move(url);
    request.maxBytes = kMaxBytes;
    request.limit = kDownloadLimit;
    QCoro::Task<Result<HttpAnswer>> asking = client.get(std::move(request));
    const Result<HttpAnswer> answer = co_await std::move(asking);
    // The status may be read only after ok() holds. Any other status, even another 2xx such as 206
    // for partial content, counts as no manifest.
    if (!answer.ok() || answer.value().status != 200) co_return std::nullopt;
    co_return tryParse(answer.value().body);
}

void CloudAlbumManifest::putTrack(const QString& key, CloudAlbumTrackMetadata metadata) {
    // A later entry of the same file replaces the earlier one's tags in the earlier one's place.
    if (const auto at = trackIndex_.constFind(key); at != trackIndex_.constEnd()) {
        // The record is swapped whole, not merged: a title that only the earlier entry had is
        // gone.
        tracks_[*at].second = std::move(metadata);
        return;
    }
    // The size before the append is the position the new entry will take; with the two lines
    // swapped, every stored position would be one too high.
    trackIndex_.insert(key, tracks_.size());
    tracks_.push_back({key, std::move(metadata)});
}

QString CloudAlbumManifest::normalizeRelativePath(const QString& path) {
    QString text = path.trimmed();
    // Slashes are unified before the prefixes are cut, so ".\CD1\01.flac" becomes "./CD1/01.flac",
    // then "CD1/01.flac" and at last "cd1/01.flac".
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (text.startsWith(QLatin1String("./"))) text.remove(0, 2);
    while (text.startsWith(QLatin1Char('/'))) text.remove(0, 1);
    return text.toLower();
}

std::optional<CloudAlbumTrackMetadata> CloudAlbumManifest::trackFor(const QString& path) const {
    const QString key = normalizeRelativePath(path);
    // Stored positions stay valid because tracks are only appended or overwritten in place, never
    // removed or reordered.
    if (const auto at = trackIndex_.constFind(key); at != trackIndex_.constEnd()) return tracks_[*at].second;
    // Fallback for differing folders: "disc 1/01.flac" finds an entry stored as "cd1/01.flac". If
    // several entries share that base name, manifest order decides.
    const QString base = manifestBaseName(key);
    for (const auto& [entryKey, metadata] : tracks_)
        if (manifestBaseName(entryKey) == base) return metadata;
    return std::nullopt;
}

std::optional<CloudItem> CloudAlbumManifest::manifestItem(const QList<CloudItem>& items) {
    for (const CloudItem& item : items)
        if (!item.isFolder && item.name.toLower() == QLatin1String(kFileName)) return item;
    return std::nullopt;
}

std::optional<CloudItem> CloudAlbumManifest::artworkItem(const QList<CloudItem>& items,
                                                         const std::optional<QString>& preferredFile) {
    // Both searches below run over images only, so a preferred file with another extension is
    // never chosen, even when it is in the listing.
    QList<CloudItem> candidates;
    for (const CloudItem& item : items)
        if (isCoverImage(item)) candidates << item;
    if (candidates.isEmpty()) return std::nullopt;
    if (preferredFile) {
        // Folders are cut off because the comparison is with bare item names: "Art/Front.PNG" is
        // looked for as "front.png".
        const QString wanted = manifestBaseName(normalizeRelativePath(*preferredFile));
        for (const CloudItem& item : candidates)
            if (item.name.toLower() == wanted) return item;
    }
    static const std::array<const char*, 10> kCoverNames = {
        "cover.jpg",  "cover.jpeg",  "cover.png", "cover.webp", "folder.jpg",
        "folder.jpeg", "folder.png", "front.jpg", "front.jpeg", "front.png"};
    // Names form the outer loop, so their order outranks the listing's: with "folder.jpg" listed
    // before "cover.png", the answer is "cover.png".
    for (const char* name : kCoverNames)
        for (const CloudItem& item : candidates)
            if (item.name.toLower() == QLatin1String(name)) return item;
    return std::nullopt;
}

}  // namespace torvelina
