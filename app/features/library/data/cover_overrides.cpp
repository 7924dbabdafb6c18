/*
 * Keeps the covers chosen by the user in two maps, one by folder and one by artist and album, and
 * lays them over track lists. The maps are read from a JSON file once on loading, and each change
 * rewrites that file whole. Keys must be built by the same key functions that the lookup uses, or
 * an entry is never found. Importing an image only copies it into the support folder; setting it
 * for a folder or album is a separate call.
 */
#include "app/features/library/data/cover_overrides.h"

#include "app/core/utils/atomic_file_write.h"
#include "app/features/library/domain/library_path.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace torvelina::library {
namespace {

using nlohmann::ordered_json;
using playback::Track;

// Every value must be a text; anything else makes the whole map unreadable.
std::optional<QMap<QString, QString>> textMap(const ordered_json& document, const char* key) {
    // A missing key is an empty map, not a failure, so a file holding only one of the two maps
    // still loads.
    const auto found = document.find(key);
    if (found == document.end()) return QMap<QString, QString>();
    if (!found->is_object()) return std::nullopt;
    QMap<QString, QString> map;
    for (const auto& [k, v] : found->items()) {
        if (!v.is_string()) return std::nullopt;
        map.insert(QString::fromStdString(k), QString::fromStdString(v.get<std::string>()));
    }
    return map;
}

// QMap walks its keys in sorted order and ordered_json keeps the order of insertion, so the same
// entries give the same text on each save.
ordered_json toJson(const QMap<QString, QString>& map) {
    ordered_json object = ordered_json::object();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object[it.key().toStdString()] = it.value().toStdString();
    return object;
}

}  // namespace

CoverOverrides::CoverOverrides(QString supportDirectory, std::function<std::int64_t()> nowMs)
    : supportDirectory_(std::move(supportDirectory)), nowMs_(std::move(nowMs)) {
    // An empty function would throw when called, so the system clock takes its place.
    if (!nowMs_) nowMs_ = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

std::shared_ptr<CoverOverrides> CoverOverrides::load(const QString& supportDirectory,
                                                     std::function<std::int64_t()> nowMs) {
    std::shared_ptr<CoverOverrides> overrides(new CoverOverrides(supportDirectory, std::move(nowMs)));
    QFile file(joinPath(supportDirectory, QLatin1String(kFileName)));
    if (!file.open(QIODevice::ReadOnly)) return overrides;
    const QByteArray bytes = file.readAll();
    // With exceptions turned off, broken JSON gives a discarded value, which the object test below
    // turns into empty overrides.
    const ordered_json document =
        ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!document.is_object()) return overrides;
    const auto folders = textMap(document, "folders");
    // An unreadable folder map drops the album map too, while an unreadable album map leaves the
    // folders in force.
    if (!folders) return overrides;
    overrides->folders_ = *folders;
    if (const auto albums = textMap(document, "albums")) overrides->albums_ = *albums;
    return overrides;
}

// Streams are left out both by a scheme in the path and by the id prefix, so either mark is
// enough.
bool CoverOverrides::isLocal(const Track& track) {
    return !track.filePath.isEmpty() && !track.filePath.contains(QLatin1String("://")) &&
           !track.id.startsWith(QLatin1String("radio_"));
}

// "/music/a/01.flac" gives the key of "/music/a". With no slash, or only one at the very start,
// the whole path serves as the key, so the key does not become empty for a file in the root.
QString CoverOverrides::folderKey(const Track& track) {
    const qsizetype slash = track.filePath.lastIndexOf(QLatin1Char('/'));
    return pathKey(slash > 0 ? track.filePath.left(slash) : track.filePath);
}

// Case and outer spaces do not matter: " Foo " and "Bar" give "foo|bar".
QString CoverOverrides::albumKey(const Track& track) {
    return track.artist.trimmed().toLower() + QLatin1Char('|') + track.album.trimmed().toLower();
}

// The folder's choice is looked up first and so wins over one made for the album.
std::optional<QString> CoverOverrides::forTrack(const Track& track) const {
    if (!isLocal(track)) return std::nullopt;
    if (const auto folder = folders_.constFind(folderKey(track)); folder != folders_.constEnd())
        return *folder;
    if (const auto album = albums_.constFind(albumKey(track)); album != albums_.constEnd()) return *album;
    return std::nullopt;
}

// Returns the given list when nothing differs. QList shares its data implicitly, so that case
// copies no tracks.
QList<Track> CoverOverrides::apply(const QList<Track>& tracks) const {
    if (isEmpty()) return tracks;
    QList<Track> changed;
    bool anyChange = false;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const auto cover = forTrack(tracks[i]);
        // A track that already shows the chosen cover does not count as a change.
        if (!cover || cover == tracks[i].albumArtPath) continue;
        // The working list is set up at the first real difference, and later changes go into the
        // same one.
        if (!anyChange) {
            changed = tracks;
            anyChange = true;
        }
        changed[i].albumArtPath = cover;
    }
    return anyChange ? changed : tracks;
}

// Both maps are written each time, since the file is replaced as a whole. The folder is created
// first because it may not exist before the first save.
Result<void> CoverOverrides::save() const {
    ordered_json document = ordered_json::object();
    document["folders"] = toJson(folders_);
    document["albums"] = toJson(albums_);
    const std::string text = document.dump(2);
    QDir().mkpath(supportDirectory_);
    return writeFileAtomically(joinPath(supportDirectory_, QLatin1String(kFileName)),
                               QByteArray::fromStdString(text));
}

// The map changes before the file does, so after a failed save the choice still holds in this
// object but not on disk. The key must have the form that folderKey gives.
Result<void> CoverOverrides::setFolder(const QString& key, const QString& imagePath) {
    folders_.insert(key, imagePath);
    return save();
}

// As with folders, a failed save leaves the new entry in memory. The key must have the form that
// albumKey gives.
Result<void> CoverOverrides::setAlbum(const QString& key, const QString& imagePath) {
    albums_.insert(key, imagePath);
    return save();
}

// Both entries go, because with only the folder's removed the album's would show through. This
// affects the other tracks of that folder and album as well.
Result<void> CoverOverrides::removeFor(const Track& track) {
    folders_.remove(folderKey(track));
    albums_.remove(albumKey(track));
    return save();
}

// Copies the image under a fresh name and returns the copy's path, so the choice survives if the
// source is later moved or deleted.
Result<QString> CoverOverrides::importImage(const QString& sourcePath) {
    const QString folder = joinPath(supportDirectory_, QLatin1String(kImportFolderName));
    if (!QDir().mkpath(folder)) {
        return Result<QString>::failure("CoverOverrides: cannot create " + folder.toStdString());
    }
    // The ending is kept in lower case: "Photo.PNG" gives ".png", and a name without a dot gets
    // ".jpg".
    const QString name = fileNameOf(sourcePath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QStringLiteral(".jpg") : name.mid(dot).toLower();
    // Two imports in one millisecond must not share a name: a counter tells them apart.
    const QString stem = QStringLiteral("cover_") + QString::number(nowMs_());
    // The time is fixed before the loop, so only the counter varies: cover_1000.png, then
    // cover_1000_1.png, up to _9999.
    for (int n = 0; n < 10'000; ++n) {
        const QString target = joinPath(
            folder, n == 0 ? stem + extension : stem + QLatin1Char('_') + QString::number(n) + extension);
        if (QFileInfo::exists(target)) continue;
        // QFile::copy does not overwrite. If the target exists after a failed copy, the next
        // number is tried; otherwise the failure is reported.
        if (!QFile::copy(sourcePath, target)) {
            if (QFileInfo::exists(target)) continue;  // taken meanwhile
            return Result<QString>::failure("CoverOverrides: cannot copy " + sourcePath.toStdString() +
                                            " to " + target.toStdString());
        }
        return target;
    }
    return Result<QString>::failure("CoverOverrides: no free name in " + folder.toStdString());
}

}  // namespace torvelina::library
