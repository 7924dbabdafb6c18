/*
 * Keeps decoded logos by station subject and side, and loads each on first request. picture()
 * creates the entry, follow() waits for the logo's path, decode() picks the kind of file, and
 * decodeLater() stores the image and emits changed. Callers get nullopt until then and are
 * expected to ask again after the signal. A failure leaves the entry without a picture, so it is
 * not tried again.
 */
#include "app/features/radio/presentation/widgets/station_logo_pictures.h"

#include "app/core/assets/asset_bundle.h"
#include "app/core/utils/background_task.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>

namespace torvelina::radio {

namespace {

constexpr double kLogoCornerRadius = 6;

}  // namespace

// Holds the container by reference, so the container must outlive this object.
StationLogoPictures::StationLogoPictures(ProviderContainer& container) : container_(container) {}

// The entry is inserted before follow(), so later calls for the same key do not start a second
// load. It is looked up again afterwards because follow() works on entries_ itself.
std::optional<StationLogoPicture> StationLogoPictures::picture(const RadioStation& station, int side) {
    const Key key{StationLogoSubject::of(station), side};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(key, Entry{});
        follow(key);
        it = entries_.find(key);
    }
    return it->second.picture;
}

void StationLogoPictures::follow(const Key& key) {
    const auto& provider = stationLogoPathProvider(key.first);
    // Returns whether the path has settled: false while loading, true for a path, for no path and
    // for an error. Only a path leads to a decode. The key is captured by value, as the listener
    // outlives this call.
    const auto take = [this, key](const AsyncValue<std::optional<QString>>& value) {
        if (value.isLoading()) return false;
        const std::optional<QString>* path = value.valueOrNull();
        if (path && *path) decode(key, **path);
        return true;
    };
    // A path that is already known needs no listener.
    if (take(container_.read(provider))) return;
    entries_[key].listening = container_.listen(provider, [this, key, take](const auto& value) {
        if (!take(value)) return;
        entries_[key].listening = {};  // ends this very listener: the list keeps it alive until it returns
    });
}

void StationLogoPictures::decode(const Key& key, const QString& path) {
    const QString assetPrefix = QLatin1String(OwnStationLogoCatalog::kAssetPrefix);
    // The prefix is tested first, so an asset counts as one whatever its extension; for other
    // files ".svg" in any case means vector.
    if (path.startsWith(assetPrefix)) {
        decodeLater(this, key, AssetBundle::shared().filePath(path.mid(assetPrefix.size())), StationLogoFileKind::asset);
    } else {
        const bool vector = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
        decodeLater(this, key, path, vector ? StationLogoFileKind::vector : StationLogoFileKind::raster);
    }
}

QCoro::Task<> StationLogoPictures::decodeLater(QPointer<StationLogoPictures> self, Key key, QString file,
                                               StationLogoFileKind kind) {
    // Twice the side, so that the logo stays sharp on dense screens: a side of 40 is decoded for
    // 80 pixels.
    auto job = [file, kind, pixels = 2 * key.second] { return decodeFile(file, kind, pixels); };
    QCoro::Task<QImage> decoding = runInBackground(std::move(job));
    QImage image = co_await std::move(decoding);
    // A failed decode emits nothing, so the caller's fallback stays.
    if (!self || image.isNull()) co_return;
    // Stored before the signal, so that a receiver asking for the picture finds it.
    self->entries_[key].picture = StationLogoPicture{std::move(image), kind == StationLogoFileKind::asset};
    emit self->changed(key.first.streamUrl);
}

QImage StationLogoPictures::decodeFile(const QString& file, StationLogoFileKind kind, int pixels) {
    if (pixels <= 0) return {};
    if (kind == StationLogoFileKind::vector) {
        const QFileInfo info(file);
        // The size is checked before the renderer reads the file, so an oversized SVG is never
        // parsed.
        if (!info.isFile() || info.size() > kSvgByteLimit) return {};
        QSvgRenderer renderer(file);
        if (!renderer.isValid()) return {};
        QSizeF natural = renderer.viewBoxF().size();
        // An SVG without a usable view box falls back to its default size, then to a square.
        if (natural.isEmpty()) natural = QSizeF(renderer.defaultSize());
        if (natural.isEmpty()) natural = QSizeF(pixels, pixels);
        // A 200 x 50 view box at 80 pixels becomes 80 x 20; a very thin one still keeps one pixel
        // each way.
        const QSize size = natural.scaled(QSizeF(pixels, pixels), Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory, which would show wherever the SVG draws
        // nothing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        return image;
    }
    return decodeRaster(file, [kind, pixels](QSize natural) {
        // An asset covers the box, its shorter side at the box's pixels; a cached logo is as wide.
        if (kind == StationLogoFileKind::asset) return natural.scaled(QSize(pixels, pixels), Qt::KeepAspectRatioByExpanding);
        // A cached logo of 300 x 100 at 80 pixels becomes 80 x 27, whereas an asset of 200 x 100
        // becomes 160 x 80. The division is sound because decodeRaster() passes on only non-empty
        // sizes.
        return QSize(pixels, std::max(1, int(std::lround(double(natural.height()) * pixels / natural.width()))));
    });
}

// Returns a null image when the file cannot be read. sizeFor runs on the decoding thread, so it
// should depend only on what it captured.
QImage StationLogoPictures::decodeRaster(const QString& file, const std::function<QSize(QSize natural)>& sizeFor) {
    QImageReader reader(file);
    const QSize natural = reader.size();
    // Some formats do not tell their size before decoding; such an image is read at its full size,
    // without sizeFor.
    if (!natural.isValid() || natural.isEmpty()) return reader.read();
    // Scaled by the reader: a PNG is then decoded row by row into the small picture, never held
    // whole (a full-size copy's fresh pages cost more here than the reader's own scaling step).
    reader.setScaledSize(sizeFor(natural).expandedTo(QSize(1, 1)));
    return reader.read();
}

void StationLogoPictures::paint(QPainter& p, const QRectF& box, const StationLogoPicture& picture) {
    if (picture.image.isNull()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(box, kLogoCornerRadius, kLogoCornerRadius);
    // Intersecting keeps a clip the caller has already set, such as that of a scrolled list.
    p.setClipPath(clip, Qt::IntersectClip);
    // Only the image's proportions matter here: a covering 160 x 80 picture in a box of 40 is
    // drawn 80 x 40, and the clip cuts 20 from each side. Without covers the whole logo fits
    // inside the box.
    const QSizeF drawn = QSizeF(picture.image.size())
                             .scaled(box.size(), picture.covers ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    p.drawImage(QRectF(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                       drawn.height()),
                picture.image);
    p.restore();
}

// The shared pointer lets each StationLogoImage hold on to the pictures for as long as it lives.
const Provider<std::shared_ptr<StationLogoPictures>> stationLogoPicturesProvider{
    "stationLogoPictures", [](Ref& ref) { return std::make_shared<StationLogoPictures>(ref.container()); }};

}  // namespace torvelina::radio
