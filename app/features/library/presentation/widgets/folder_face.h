#pragma once
// The picture at the start of a folder row: an image lying in the folder itself, else the picture
// of one of its first audio files, else a folder icon. Each folder is searched once per run and
// the answer, a picture or none, is kept for the rest of the run (a picture added later shows
// after a restart). Listing runs on the thread pool; the picture is decoded there at the size it
// is shown. Painters ask on every paint and repaint on `found` and on the image loader's `loaded`.
// UI thread, except the two listing functions.

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPainter;

namespace torvelina::library {

class FolderFace : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxImageBytes = 25 * 1024 * 1024;
    static constexpr int kAudioFilesAsked = 8;
    static constexpr int kPictureSide = 40;
    static constexpr int kDecodeSide = 128;

    // A track's picture file, for an audio file of the folder.
    using TrackPicture = std::function<QCoro::Task<std::optional<QString>>(QString audioPath)>;

    // The one set of faces the program shares, so the cache lives for the whole run.
    static FolderFace& shared();

    // The picture file lying in `folder` (not below it): a preferred name first, else the first
    // in path order. Any thread.
    static std::optional<QString> pictureInside(const QString& folder);
    // The first eight audio files listed in `folder`, in path order. Any thread.
    static QStringList audioFilesInside(const QString& folder);

    // The folder's picture path or none, from the cache or from a search that fills it.
    static QCoro::Task<std::optional<QString>> lookup(QString folder, TrackPicture trackPicture);
    // The cached answer, when the folder was searched already.
    static std::optional<std::optional<QString>> cached(const QString& folder);

    // Where the painted faces get their track pictures.
    void setTrackPicture(TrackPicture trackPicture) { trackPicture_ = std::move(trackPicture); }

    // Paints the face of `folder` centred in `box`: its picture 40 by 40 with round corners, or a
    // folder icon `iconSize` big in `colour` while searching, without a picture or when the
    // picture cannot be decoded. Starts the search on the first paint.
    void paint(QPainter& painter, const QRectF& box, const QString& folder, const QColor& colour, int iconSize);

signals:
    void found(const QString& folder);

private:
    explicit FolderFace(QObject* parent);
    static QCoro::Task<> search(QPointer<FolderFace> faces, QString folder);

    TrackPicture trackPicture_;
};

}  // namespace torvelina::library
