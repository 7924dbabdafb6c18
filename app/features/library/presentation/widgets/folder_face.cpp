/*
 * Finds and paints a picture for a folder, with painting as the driver. A paint that finds no
 * cached answer starts one background search and draws the icon meanwhile; the search fills the
 * cache and emits `found`, and the next paint reads the answer. The cache and the set of running
 * searches are shared by the whole program and have no lock, so they belong to the UI thread,
 * while the directory listings run on the thread pool. The track picture source has to be set
 * before the first paint, since answers found without it are cached too.
 */
#include "app/features/library/presentation/widgets/folder_face.h"

#include "app/core/theme/material_icons.h"
#include "app/shared/images/sized_image_loader.h"
#include "platform/state/async_tasks.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>

namespace torvelina::library {

namespace {

constexpr MaterialIcon kFaceFolderIcon{"folder", MaterialIcon::Style::round};
constexpr std::array<QLatin1StringView, 5> kFaceImageEndings{
    QLatin1StringView(".jpg"), QLatin1StringView(".jpeg"), QLatin1StringView(".png"), QLatin1StringView(".webp"),
    QLatin1StringView(".bmp")};
// The order is the ranking: pictureInside() tries these names from first to last.
constexpr std::array<QLatin1StringView, 12> kFacePreferredNames{
    QLatin1StringView("cover"),  QLatin1StringView("folder"), QLatin1StringView("front"),
    QLatin1StringView("album"),  QLatin1StringView("albumart"), QLatin1StringView("artwork"),
    QLatin1StringView("logo"),   QLatin1StringView("genre"),  QLatin1StringView("poster"),
    QLatin1StringView("banner"), QLatin1StringView("artist"), QLatin1StringView("group")};
constexpr std::array<QLatin1StringView, 9> kFaceAudioEndings{
    QLatin1StringView(".flac"), QLatin1StringView(".mp3"),  QLatin1StringView(".wav"),
    QLatin1StringView(".dsf"),  QLatin1StringView(".m4a"),  QLatin1StringView(".ogg"),
    QLatin1StringView(".opus"), QLatin1StringView(".ape"),  QLatin1StringView(".wv")};

// Both sides must be lower case; callers lower the path first, so "Song.FLAC" matches ".flac".
template <std::size_t N>
bool endsWithAny(const QString& lowerPath, const std::array<QLatin1StringView, N>& endings) {
    return std::any_of(endings.begin(), endings.end(),
                       [&lowerPath](QLatin1StringView ending) { return lowerPath.endsWith(ending); });
}

// The base name without its last extension, lower-cased.
QString faceBaseName(const QString& path) {
    // "Cover.Front.JPG" gives "cover.front", which is not equal to "cover" and so is not a
    // preferred name.
    const QString name = QFileInfo(path).fileName().toLower();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// The folder's own files, links not followed into and never a sub-folder's entries.
template <typename Take>
void listFolderFiles(const QString& folder, Take take) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        // `take` returns false to end the listing early.
        if (!take(it.nextFileInfo())) return;
    }
}

// Answers of every folder searched in this run; misses count too. UI thread only.
QHash<QString, std::optional<QString>>& faceCache() {
    static QHash<QString, std::optional<QString>> cache;
    return cache;
}

// Folders whose search is still running. Rows repaint often, and without this set each paint
// before the answer would start another search.
QSet<QString>& facesSearching() {
    static QSet<QString> searching;
    return searching;
}

}  // namespace

FolderFace::FolderFace(QObject* parent) : QObject(parent) {}

FolderFace& FolderFace::shared() {
    // The application object owns the instance. The QPointer turns null when it is deleted, so a
    // later call creates a new one instead of using a dangling pointer.
    static QPointer<FolderFace> instance;
    if (!instance) instance = new FolderFace(QCoreApplication::instance());
    return *instance;
}

std::optional<QString> FolderFace::pictureInside(const QString& folder) {
    if (!QFileInfo(folder).isDir()) return std::nullopt;
    QStringList pictures;
    listFolderFiles(folder, [&pictures](const QFileInfo& entry) {
        const QString path = entry.filePath();
        if (!endsWithAny(path.toLower(), kFaceImageEndings)) return true;
        const qint64 size = entry.size();
        // Empty files and files above 26,214,400 bytes are passed over, even under a preferred
        // name.
        if (size >= 1 && size <= kMaxImageBytes) pictures << path;
        return true;
    });
    if (pictures.isEmpty()) return std::nullopt;
    // Directory listings come in no fixed order, so sorting makes the choice repeatable.
    std::sort(pictures.begin(), pictures.end());
    // Names form the outer loop, so rank beats path order: among "back.jpg", "cover.png" and
    // "folder.jpg" the answer is "cover.png".
    for (QLatin1StringView preferred : kFacePreferredNames) {
        for (const QString& picture : pictures) {
            if (faceBaseName(picture) == preferred) return picture;
        }
    }
    return pictures.constFirst();
}

QStringList FolderFace::audioFilesInside(const QString& folder) {
    QStringList audio;
    if (!QFileInfo(folder).isDir()) return audio;
    listFolderFiles(folder, [&audio](const QFileInfo& entry) {
        const QString path = entry.filePath();
        if (endsWithAny(path.toLower(), kFaceAudioEndings)) audio << path;
        // Stops the listing at the eighth file. The sort below orders only those eight, which need
        // not be the first eight by name in a large folder.
        return audio.size() < kAudioFilesAsked;
    });
    std::sort(audio.begin(), audio.end());
    return audio;
}

// The outer optional tells whether the folder was searched, the inner one whether a picture was
// found; a known miss is a set outer value holding an empty one.
std::optional<std::optional<QString>> FolderFace::cached(const QString& folder) {
    const auto found = faceCache().constFind(folder);
    if (found == faceCache().constEnd()) return std::nullopt;
    return *found;
}

QCoro::Task<std::optional<QString>> FolderFace::lookup(QString folder, TrackPicture trackPicture) {
    if (auto known = cached(folder)) co_return *known;
    std::optional<QString> picture = co_await QtConcurrent::run(&FolderFace::pictureInside, folder);
    if (!picture && trackPicture) {
        const QStringList audio = co_await QtConcurrent::run(&FolderFace::audioFilesInside, folder);
        // Files are asked one after another, and the first picture ends the loop, so later files
        // are not queried.
        for (const QString& file : audio) {
            QCoro::Task<std::optional<QString>> asking = trackPicture(file);
            picture = co_await std::move(asking);
            if (picture) break;
        }
    }
    // A miss is stored as well, which keeps a folder without a picture from being searched again.
    faceCache().insert(folder, picture);
    co_return picture;
}

QCoro::Task<> FolderFace::search(QPointer<FolderFace> faces, QString folder) {
    // The source is copied before the first wait, because the FolderFace may be destroyed while
    // the search is suspended. For the same reason `faces` is tested again before emitting.
    TrackPicture trackPicture = faces ? faces->trackPicture_ : TrackPicture{};
    QCoro::Task<std::optional<QString>> looking = lookup(folder, std::move(trackPicture));
    co_await std::move(looking);
    // By now lookup() has filled the cache. Removing the mark earlier would let a paint in between
    // start a second search.
    facesSearching().remove(folder);
    if (faces) emit faces->found(folder);
}

void FolderFace::paint(QPainter& painter, const QRectF& box, const QString& folder, const QColor& colour,
                       int iconSize) {
    std::optional<QImage> picture;
    if (const auto known = cached(folder)) {
        if (*known) picture = SizedImageLoader::shared().get(**known, kDecodeSide);
    } else if (!facesSearching().contains(folder)) {
        // Marked before the start, because a QCoro task begins running at once.
        facesSearching().insert(folder);
        startDetached(search(this, folder), "finding a folder's picture");
    }
    if (picture && !picture->isNull()) {
        const QRectF face(box.center().x() - kPictureSide / 2.0, box.center().y() - kPictureSide / 2.0, kPictureSide,
                          kPictureSide);
        QPainterPath round;
        round.addRoundedRect(face, 6, 6);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Intersecting keeps the clip already set by the caller; replacing it could let the
        // picture spill outside the list.
        painter.setClipPath(round, Qt::IntersectClip);
        // Fills the square and lets the overhang be clipped: a 128 by 64 picture becomes 80 by 40
        // and loses 20 on each side.
        const QSizeF size = QSizeF(picture->size()).scaled(face.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(face.center().x() - size.width() / 2, face.center().y() - size.height() / 2,
                                 size.width(), size.height()),
                          *picture);
        painter.restore();
        return;
    }
    const QRectF icon(box.center().x() - iconSize / 2.0, box.center().y() - iconSize / 2.0, iconSize, iconSize);
    MaterialIcons::paint(painter, kFaceFolderIcon, icon, colour);
}

}  // namespace torvelina::library
