#pragma once
// Station logos ready to draw: for a station and a box side, the picture of its logo path (a
// shipped asset, a cached SVG or a cached raster file), decoded once off the UI thread and kept
// for the run. A raster is decoded at twice the box's width only; an SVG is rendered once into a
// picture of twice the box's side, never on each paint. Views ask on every paint; "none" means
// the letter badge stands in (the path is not known yet, there is none, or it cannot be drawn),
// and `changed` tells them when a station's picture arrives. One per provider container.

#include "app/features/radio/domain/radio_station.h"
#include "app/features/radio/presentation/providers/station_logo_provider.h"
#include "platform/state/provider.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class QPainter;

namespace torvelina::radio {

enum class StationLogoFileKind { asset, vector, raster };

struct StationLogoPicture {
    QImage image;
    bool covers = false;  // fills the box, cutting the longer side; else fits inside it
};

class StationLogoPictures : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kSvgByteLimit = 3'145'728;

    explicit StationLogoPictures(ProviderContainer& container);

    std::optional<StationLogoPicture> picture(const RadioStation& station, int side);

    // Any thread: the file decoded for a box of `pixels` (twice the logical side); null when it
    // cannot be read or drawn.
    static QImage decodeFile(const QString& file, StationLogoFileKind kind, int pixels);
    // Any thread: a raster file decoded at the size `sizeFor` gives for its natural size.
    static QImage decodeRaster(const QString& file, const std::function<QSize(QSize natural)>& sizeFor);
    // The picture in `box`, its corners rounded.
    static void paint(QPainter& painter, const QRectF& box, const StationLogoPicture& picture);

signals:
    void changed(const QString& streamUrl);

private:
    using Key = std::pair<StationLogoSubject, int>;
    struct Entry {
        std::optional<StationLogoPicture> picture;
        Subscription listening;
    };

    void follow(const Key& key);
    void decode(const Key& key, const QString& path);
    static QCoro::Task<> decodeLater(QPointer<StationLogoPictures> self, Key key, QString file,
                                     StationLogoFileKind kind);

    ProviderContainer& container_;
    std::map<Key, Entry> entries_;
};

extern const Provider<std::shared_ptr<StationLogoPictures>> stationLogoPicturesProvider;

}  // namespace torvelina::radio
