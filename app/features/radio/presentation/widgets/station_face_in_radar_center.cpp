/*
 * Turns the player's current track into a station, the station into a shipped logo asset, and the
 * asset into an image decoded in the background and drawn at the widget's centre. The player and
 * radio subscriptions last only while the widget is shown: showEvent takes them and hideEvent
 * drops them, while the asset and its image stay. Changes of asset, scale and size all go through
 * decode(), which numbers its requests so that a superseded result is dropped. The ticker moves
 * growIn_ from 0 to 1, and paintEvent uses that one value as both scale and opacity.
 */
#include "app/features/radio/presentation/widgets/station_face_in_radar_center.h"

#include "app/core/utils/background_task.h"
#include "app/features/eq/presentation/widgets/frame_ticker.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/radio/data/own_station_logo_catalog.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/providers/station_logo_provider.h"
#include "app/features/radio/presentation/widgets/station_logo_pictures.h"
#include "platform/state/async_tasks.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torvelina::radio {

namespace {

constexpr double kFaceSide = 0.46;
constexpr double kArtistFaceSide = 0.69;

// What of the player the face follows: position ticks leave it alone.
struct FacePlayerFacts {
    std::optional<QString> trackId;
    bool buffering = false;
    bool operator==(const FacePlayerFacts&) const = default;
};

// Without a current track the id is nullopt, which findStation() turns into an empty centre.
FacePlayerFacts facePlayerFacts(const playback::PlayerState& state) {
    return {state.currentTrack() ? std::optional(state.currentTrack()->id) : std::nullopt, state.isRadioBuffering()};
}

}  // namespace

// Maps the elapsed share of the 1.2 s through a cubic ease-out: at 300 ms t is 0.25 and the value
// 1 - 0.75^3, about 0.58. Both ends return exact numbers, because tick() stops the ticker on a
// value of 1 and paintEvent draws nothing at 0.
double stationFaceGrowIn(std::chrono::microseconds elapsed) {
    const double t = std::chrono::duration<double>(elapsed) / kStationFaceGrowIn;
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    static const QEasingCurve easeOut(QEasingCurve::OutCubic);
    return easeOut.valueForProgress(t);
}

// "asset:logos/a.png" gives "logos/a.png"; a cached file's path lacks the prefix and gives
// nullopt, so it shows no face here.
std::optional<QString> stationFaceAssetPath(const std::optional<QString>& clearLogoPath) {
    const QLatin1String prefix(OwnStationLogoCatalog::kAssetPrefix);
    if (!clearLogoPath || !clearLogoPath->startsWith(prefix)) return std::nullopt;
    return clearLogoPath->mid(prefix.size());
}

double stationFaceSideFactor(bool artistStation) { return artistStation ? kArtistFaceSide : kFaceSide; }

StationFaceInRadarCenter::StationFaceInRadarCenter(ProviderContainer* container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      ticker_(new FrameTicker([this](std::chrono::microseconds elapsed) { tick(elapsed); }, this)) {
    setObjectName(QStringLiteral("stationFaceInRadarCenter"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt paints no background for the widget, so the radar stays visible around the logo.
    setAttribute(Qt::WA_NoSystemBackground);
}

StationFaceInRadarCenter::~StationFaceInRadarCenter() = default;

// The present image keeps being drawn until the one for the new scale arrives; logoShown_ stays
// set, so the swap does not restart the grow-in.
void StationFaceInRadarCenter::setScale(double scale) {
    if (scale == scale_) return;
    scale_ = scale;
    decode();
    update();
}

// Buffering only hides the face. The image is kept, so the face can come back without another
// decode.
bool StationFaceInRadarCenter::showsFace() const { return asset_ && !buffering_ && !logo_.isNull(); }

bool StationFaceInRadarCenter::growing() const { return ticker_->isActive(); }

// A centred square: a 400 x 300 widget at scale 1 has a side of 0.46 x 300 = 138, placed at (131,
// 81). Without an asset or any area the box is empty, which makes decodePixels() 0.
QRectF StationFaceInRadarCenter::faceBox() const {
    const double a = std::min(width(), height());
    if (!asset_ || !(a > 0)) return {};
    const double side = stationFaceSideFactor(artist_) * a * scale_;
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

// The box's side in device pixels: 138 at a pixel ratio of 2 gives 276.
int StationFaceInRadarCenter::decodePixels() const {
    return int(std::lround(faceBox().width() * devicePixelRatioF()));
}

// The active() test keeps a repeated show event from subscribing twice; hideEvent resets player_,
// so the next show subscribes anew.
void StationFaceInRadarCenter::follow() {
    if (!container_ || player_.active()) return;
    player_ = container_->watch(select(playback::playerProvider, &facePlayerFacts), [this](const FacePlayerFacts& facts) {
        trackId_ = facts.trackId;
        buffering_ = facts.buffering;
        // Reads trackId_, so the new id has to be stored first.
        findStation();
        // A change of buffering alone leaves the asset as it was, and setAsset() then returns
        // without a repaint; this call covers that case.
        update();
    });
    // The radio's state can change while the track id stays the same, so the same id is looked up
    // again.
    radio_ = container_->listen(radioProvider, [this](const RadioState&) { findStation(); });
}

// Runs only from the callbacks set in follow(), which returns early without a container, so
// container_ is not null here.
void StationFaceInRadarCenter::findStation() {
    const std::optional<RadioStation> station = radioStationForTrackId(trackId_, container_->read(radioProvider));
    if (!station) {
        setAsset(std::nullopt, false);
        return;
    }
    setAsset(stationFaceAssetPath(container_->read(stationClearLogoPathProvider(StationLogoSubject::of(*station)))),
             station->isArtistStation);
}

// When only the artist flag changes, the image stays on screen while decode() asks for one at the
// other size.
void StationFaceInRadarCenter::setAsset(const std::optional<QString>& asset, bool artist) {
    if (asset == asset_ && artist == artist_) return;
    const bool newLogo = asset != asset_;
    asset_ = asset;
    artist_ = artist;
    if (newLogo) {
        // A new logo grows in from nothing once it is decoded.
        logo_ = QImage();
        logoShown_ = false;
        growIn_ = 0;
        ticker_->stop();
    }
    decode();
    update();
}

// logoPixels_ is the size last asked for, so a resize that leaves the rounded side alone, such as
// a wider window of the same height, starts no work.
void StationFaceInRadarCenter::decode() {
    const int pixels = decodePixels();
    if (!asset_ || pixels <= 0) {
        // Outdates a decode still running, so its image cannot appear after the asset or the area
        // has gone. Zeroing logoPixels_ lets the next call decode even at the size used before.
        ++generation_;
        logoPixels_ = 0;
        return;
    }
    if (pixels == logoPixels_) return;
    logoPixels_ = pixels;
    const QString file = container_ ? container_->read(ownStationLogoCatalogProvider)->filePath(*asset_) : QString();
    startDetached(decodeLater(this, file, pixels, ++generation_),
                  "decoding a station face");
}

// Static, with a QPointer and its arguments by value, because the widget may be destroyed while
// the decode runs.
QCoro::Task<> StationFaceInRadarCenter::decodeLater(QPointer<StationFaceInRadarCenter> self, QString file, int pixels,
                                                    std::uint64_t generation) {
    // Fitted inside the square; null when it cannot be read. Awaited by name: g++ 12 mishandles
    // temporaries inside a co_await expression.
    auto job = [file, pixels] {
        return StationLogoPictures::decodeRaster(
            file, [pixels](QSize natural) { return natural.scaled(QSize(pixels, pixels), Qt::KeepAspectRatio); });
    };
    QCoro::Task<QImage> decoding = runInBackground(std::move(job));
    QImage image = co_await std::move(decoding);
    // Checked before any member is touched: the widget may be gone, or a later decode() may have
    // raised the generation.
    if (!self || generation != self->generation_) co_return;
    // A logo that cannot be read leaves the centre empty.
    self->logo_ = std::move(image);
    // Makes the image's logical size match the box: 276 pixels at a ratio of 2 draw 138 wide.
    self->logo_.setDevicePixelRatio(self->devicePixelRatioF());
    // Only the first readable image of an asset starts the grow-in; later sizes just replace the
    // image.
    if (!self->logo_.isNull() && !self->logoShown_) {
        self->logoShown_ = true;
        self->growIn_ = 0;
        if (self->isVisible()) {
            self->ticker_->start();
        } else {
            // Hidden, the ticker is not started, so the face is set whole for the next show.
            self->growIn_ = 1;
        }
    }
    self->update();
}

void StationFaceInRadarCenter::tick(std::chrono::microseconds elapsed) {
    const double value = stationFaceGrowIn(elapsed);
    // Stops before the equality test below, so the ticker ends even when growIn_ is already 1.
    if (value >= 1) ticker_->stop();
    if (value == growIn_) return;
    growIn_ = value;
    update();
}

void StationFaceInRadarCenter::paintEvent(QPaintEvent*) {
    if (!showsFace() || !(growIn_ > 0)) return;
    const QRectF box = faceBox();
    const QSizeF drawn = logo_.deviceIndependentSize();
    QPainter p(this);
    if (growIn_ >= 1) {
        // At rest on whole pixels: a plain copy, no resampling.
        p.drawImage(QPointF(std::round(box.center().x() - drawn.width() / 2),
                            std::round(box.center().y() - drawn.height() / 2)),
                    logo_);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(growIn_);
    // The origin moves to the box's centre before scaling, so the face grows evenly outwards from
    // there.
    p.translate(box.center());
    p.scale(growIn_, growIn_);
    p.drawImage(QRectF(QPointF(-drawn.width() / 2, -drawn.height() / 2), drawn), logo_);
}

void StationFaceInRadarCenter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Qt repaints a resized widget by itself, so only the image has to be renewed.
    decode();
}

void StationFaceInRadarCenter::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    follow();
}

void StationFaceInRadarCenter::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Unseen, the grow-in has nothing to show: the face is whole when it comes back.
    if (ticker_->isActive()) {
        ticker_->stop();
        growIn_ = 1;
    }
    // Dropping the subscriptions ends both callbacks, so a hidden face does not follow the player;
    // it also makes player_ inactive, which follow() needs in order to subscribe again.
    player_ = Subscription();
    radio_ = Subscription();
}

}  // namespace torvelina::radio
