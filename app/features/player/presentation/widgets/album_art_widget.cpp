/*
 * Shows the player's square picture, or the radio vessel in its place, and turns mouse and key
 * input into the callbacks held in Inputs. A changed path or radio flag makes load start a
 * cross-fade and take the picture from a small cache or decode it on a worker thread. Results
 * return to the UI thread and count only if loadGeneration_ has not moved on. For a station,
 * followRadio keeps two subscriptions while the widget is visible, and their values reach the
 * sweep through updateVessel.
 */
#include "app/features/player/presentation/widgets/album_art_widget.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/radio/presentation/providers/radio_startup_progress_provider.h"
#include "app/features/radio/presentation/widgets/ether_radar_scope.h"
#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"
#include "app/features/radio/presentation/widgets/radio_radar_telemetry.h"
#include "app/features/radio/presentation/widgets/station_face_in_radar_center.h"
#include "app/shared/widgets/artwork_image.h"
#include "app/shared/widgets/brand_mark.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVariantAnimation>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina::player {

namespace {

// Entries are counted per path and pixel size, so one picture shown at two sizes takes two of
// them.
constexpr int kArtCacheEntries = 6;
constexpr double kArtDragSlop = 8;
constexpr double kArtKeyVolumeStep = 25;  // a tenth of the range, as a drag
constexpr double kVesselCornerRadius = 12;

bool isWebArtAddress(const QString& path) {
    const QString scheme = QUrl(path).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A remote picture's bytes decoded for a square of `pixels`, never enlarged.
QImage decodeArtBytes(const QByteArray& bytes, int pixels) {
    // Runs on a worker thread, so it works on its arguments alone and touches no widget.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The shorter side decides: 1200 x 800 for 300 pixels is read as 450 x 300, enough to cover
    // the square. A smaller picture, or one whose size the reader cannot tell in advance, is read
    // as it is.
    if (size.isValid() && std::min(size.width(), size.height()) > pixels) {
        reader.setScaledSize(size.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding));
    }
    return reader.read();
}

}  // namespace

// face_ is built with vessel_ as an argument, so vessel_ must stay declared before it in the
// class.
AlbumArtWidget::AlbumArtWidget(ProviderContainer* container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      crossFade_(new QVariantAnimation(this)),
      longPress_(new QTimer(this)),
      vessel_(new EtherRadarScope(this)),
      face_(new radio::StationFaceInRadarCenter(container, vessel_)) {
    setObjectName(QStringLiteral("playerAlbumArt"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(120, 120);
    crossFade_->setDuration(kCrossFadeMs);
    crossFade_->setStartValue(0.0);
    crossFade_->setEndValue(1.0);
    connect(crossFade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        fade_ = value.toDouble();
        update();
    });
    // Lets go of the old picture once it is fully covered, and leaves fade_ at 1 so that
    // paintEvent draws a single picture.
    connect(crossFade_, &QVariantAnimation::finished, this, [this] {
        previous_ = QImage();
        fade_ = 1;
        update();
    });
    longPress_->setSingleShot(true);
    longPress_->setInterval(kLongPressMs);
    // Fires only for a press that has not become a drag. The callback is tested again because
    // setInputs may have replaced it since the press.
    connect(longPress_, &QTimer::timeout, this, [this] {
        if (drag_ != Drag::undecided || !inputs_.longPress) return;
        longPressed_ = true;
        inputs_.longPress();
    });
    vessel_->setObjectName(QStringLiteral("playerRadioVessel"));
    vessel_->setCorners(kVesselCornerRadius, EtherRadarScope::Surround::clear);
    vessel_->hide();
}

AlbumArtWidget::~AlbumArtWidget() {
    // Aborting emits finished, and its handler still uses this object; here in the destructor's
    // body the members are all alive.
    if (reply_) reply_->abort();
}

// A web address counts as showable without being fetched; only a local path is looked up on disk.
bool AlbumArtWidget::needsCatalogRoad(const std::optional<QString>& path) {
    if (!path || path->isEmpty()) return true;
    if (isWebArtAddress(*path)) return false;
    return !QFileInfo::exists(*path);
}

// A width bound replaces the screen's width, halved or not. Unbounded on a 1200 x 800 screen the
// side is min(600 - 16, 800) = 584; bounded to 400 x 300 it is min(384, 300) = 300. Tiny spaces
// still give 1.
int AlbumArtWidget::sideFor(QSize screen, std::optional<int> maxWidth, std::optional<int> maxHeight) {
    int w = screen.width();
    if (w >= 600) w /= 2;
    if (maxWidth) w = *maxWidth;
    const int h = maxHeight.value_or(screen.height());
    return std::max(1, std::min(w - 16, h));
}

// The limits are exclusive: exactly 300 in either direction is no fling.
int AlbumArtWidget::flingDirection(double velocityX) {
    if (velocityX < -kFlingVelocity) return -1;
    if (velocityX > kFlingVelocity) return 1;
    return 0;
}

// Both bounds are passed, so the widget's own size decides: 300 x 400 gives a side of 284, which
// square() places at (8, 58).
int AlbumArtWidget::side() const {
    const QSize screen = this->screen() ? this->screen()->availableSize() : QSize(width(), height());
    return sideFor(screen, width(), height());
}

QRect AlbumArtWidget::square() const {
    const int s = side();
    return {(width() - s) / 2, (height() - s) / 2, s, s};
}

// Device pixels, not logical ones: a side of 284 at a ratio of 1.5 asks for 426.
int AlbumArtWidget::decodePixels() const { return int(std::lround(devicePixelRatioF() * side())); }

bool AlbumArtWidget::crossFading() const { return crossFade_->state() == QAbstractAnimation::Running; }

bool AlbumArtWidget::sweeping() const { return inputs_.radio && vessel_->sweepShown(); }

// A measured pace wins even while the station buffers; the fixed buffering look only fills in
// until there is one. With neither, the pace is none. An unknown buffer is coloured as if it held
// kUnknownBufferSeconds.
AlbumArtWidget::SweepLook AlbumArtWidget::sweepLook(std::optional<double> intakePace,
                                                    std::optional<double> bufferSeconds, bool buffering) {
    if (intakePace) return {intakePace, radio::LiveBufferGauge::colorForSeconds(bufferSeconds.value_or(kUnknownBufferSeconds))};
    if (buffering) return {kBufferingPace, QColor::fromRgba(kBufferingSweep)};
    return {std::nullopt, radio::LiveBufferGauge::colorForSeconds(bufferSeconds.value_or(kUnknownBufferSeconds))};
}

void AlbumArtWidget::setInputs(Inputs inputs) {
    // Compared before the move below overwrites the old inputs. New callbacks or flags alone then
    // neither reload the picture nor restart the fade.
    const bool sameArt = inputs.artPath == inputs_.artPath && inputs.radio == inputs_.radio;
    inputs_ = std::move(inputs);
    updateVessel();
    if (!sameArt) load();
    update();
}

// Takes ownership and deletes the read-outs held before; null just removes them.
void AlbumArtWidget::setTelemetry(radio::RadioRadarTelemetry* telemetry) {
    delete telemetry_;
    telemetry_ = telemetry;
    if (telemetry_) {
        telemetry_->setParent(vessel_);
        // Raised to lie above the station's face. The show below is needed because setParent hides
        // a widget.
        telemetry_->raise();
        telemetry_->show();
    }
    placeVessel();
    updateVessel();
}

void AlbumArtWidget::placeVessel() {
    vessel_->setGeometry(square());
    // The overlays lie in the vessel's own coordinates, hence a rectangle from (0, 0) and not
    // square() again.
    const QRect inside(QPoint(0, 0), vessel_->size());
    face_->setGeometry(inside);
    if (telemetry_) telemetry_->setGeometry(inside);
}

// Subscribes only with a container, a station and a visible widget; otherwise both subscriptions
// are replaced by empty ones.
void AlbumArtWidget::followRadio(bool shown) {
    const bool on = container_ && inputs_.radio && shown;
    if (!on) {
        pace_ = Subscription();
        seconds_ = Subscription();
        return;
    }
    // The two subscriptions are set and cleared together, so one stands for both. This also ends
    // the loop in which a listener calls updateVessel and that calls back here.
    if (pace_.active()) return;
    const auto paceOf = [](const AsyncValue<std::optional<double>>& value) {
        const auto* known = value.valueOrNull();
        return known ? *known : std::nullopt;
    };
    // The current values are read at once, because updateVessel works out the sweep right after
    // this returns.
    intakePace_ = paceOf(container_->read(radio::radioIntakePaceProvider));
    bufferSeconds_ = paceOf(container_->read(radio::radioBufferSecondsProvider));
    pace_ = container_->listen(radio::radioIntakePaceProvider, [this, paceOf](const auto& value) {
        intakePace_ = paceOf(value);
        updateVessel();
    });
    seconds_ = container_->listen(radio::radioBufferSecondsProvider, [this, paceOf](const auto& value) {
        bufferSeconds_ = paceOf(value);
        updateVessel();
    });
}

void AlbumArtWidget::updateVessel() {
    vessel_->setVisible(inputs_.radio);
    // Has to precede sweepLook, which uses the pace and seconds this may have just read.
    followRadio(isVisible());
    if (!inputs_.radio) return;
    const bool quiet = inputs_.quiet || SkinScope::of(this).quiet;
    const SweepLook look = sweepLook(intakePace_, bufferSeconds_, inputs_.radioBuffering);
    vessel_->setSweep(look.pace, look.colour, quiet);
    if (telemetry_) telemetry_->setQuiet(quiet);
}

void AlbumArtWidget::load() {
    // A station, a missing file and no path all become the empty identity, which shows the
    // placeholder or the vessel and loads nothing.
    const QString path = inputs_.radio || needsCatalogRoad(inputs_.artPath) ? QString() : *inputs_.artPath;
    const int pixels = decodePixels();
    requestedPixels_ = pixels;
    // The same path at another size skips this block, so the picture on show stays until the
    // sharper one replaces it.
    if (path != identity_) {
        // A new identity fades in over the old picture.
        previous_ = picture_;
        picture_ = QImage();
        identity_ = path;
        fade_ = 0;
        ++crossFadesStarted_;
        // stop() does not emit finished, so the previous_ set above survives a fade that was still
        // running.
        crossFade_->stop();
        crossFade_->start();
    }
    // Outdates every decode still under way, since each compares the number it captured. This runs
    // even for an empty path, so a late picture cannot appear over the placeholder.
    ++loadGeneration_;
    if (reply_) reply_->abort();
    if (path.isEmpty()) return;
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->path == path && it->pixels == pixels) {
            // splice moves the entry to the front without copying it, which keeps the list ordered
            // by last use.
            cache_.splice(cache_.begin(), cache_, it);
            picture_ = cache_.front().image;
            update();
            return;
        }
    }
    const std::uint64_t generation = loadGeneration_;
    const auto decoded = [this, generation, path, pixels](QImage image) {
        if (generation != loadGeneration_) return;
        loaded(path, pixels, std::move(image));
    };
    if (isWebArtAddress(path)) {
        if (!network_) network_ = new QNetworkAccessManager(this);
        QNetworkRequest request{QUrl(path)};
        // Redirects are followed, except from https to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        reply_ = network_->get(request);
        // The reply is captured itself because reply_ may point to a newer request by the time
        // this one finishes. An aborted reply ends here too, as an error.
        connect(reply_, &QNetworkReply::finished, this, [this, reply = reply_.data(), pixels, decoded] {
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError) return;  // the placeholder stays
            auto* watcher = new QFutureWatcher<QImage>(this);
            connect(watcher, &QFutureWatcher<QImage>::finished, this, [watcher, decoded] {
                decoded(watcher->result());
                watcher->deleteLater();
            });
            // The bytes are read here on the UI thread, where the reply lives; only the decoding
            // moves to a worker.
            watcher->setFuture(QtConcurrent::run(decodeArtBytes, reply->readAll(), pixels));
        });
        return;
    }
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [watcher, decoded] {
        decoded(watcher->result());
        watcher->deleteLater();
    });
    // The future is set after connecting, so that even a decode that ends at once is reported.
    watcher->setFuture(QtConcurrent::run(decodeArtwork, path, pixels));
}

void AlbumArtWidget::loaded(const QString& path, int pixels, QImage image) {
    if (image.isNull()) return;  // undecodable: the placeholder stays
    // Set before caching, so that a cache hit needs no further work: 426 pixels at a ratio of 1.5
    // count as 284 logical ones when painted.
    image.setDevicePixelRatio(devicePixelRatioF());
    cache_.push_front({path, pixels, image});
    // The entry at the back is the one unused for longest.
    if (cache_.size() > kArtCacheEntries) cache_.pop_back();
    picture_ = std::move(image);
    update();
}

void AlbumArtWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeVessel();
    // Decoded anew at a new size; the old picture shows meanwhile.
    if (!identity_.isEmpty() && decodePixels() != requestedPixels_) load();
}

void AlbumArtWidget::paintPlaceholder(QPainter& p, const QRectF& box) const {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainterPath rounded;
    rounded.addRoundedRect(box, 18, 18);
    p.fillPath(rounded, skin.surface);
    const double mark = box.width() * 0.42;
    paintBrandMark(p, QRectF(box.center().x() - mark / 2, box.center().y() - mark / 2, mark, mark),
                   skin.accent);
}

void AlbumArtWidget::paintEvent(QPaintEvent*) {
    if (inputs_.radio) return;  // the vessel covers the square
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = square();
    const auto drawPicture = [&](const QImage& image, double opacity) {
        p.setOpacity(opacity);
        if (image.isNull()) {
            paintPlaceholder(p, box);
        } else {
            // Cover the square, cut to its rounded corners.
            QPainterPath rounded;
            rounded.addRoundedRect(box, 18, 18);
            p.save();
            p.setClipPath(rounded);
            const QSizeF logical = image.deviceIndependentSize();
            // Scaled until both sides cover the box: a 450 x 300 picture in a box of 300 keeps its
            // size, is centred and loses 75 at the left and right to the clip.
            const QSizeF covered = logical.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(box.center().x() - covered.width() / 2,
                               box.center().y() - covered.height() / 2, covered.width(), covered.height()),
                        image);
            p.restore();
        }
        p.setOpacity(1);
    };
    // At fade_ 0.25 the old picture is drawn at 0.75 and the new one over it at 0.25. Until the
    // new one is decoded, the placeholder fades in instead.
    if (fade_ < 1) drawPicture(previous_, 1 - fade_);
    drawPicture(picture_, fade_);
}

void AlbumArtWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    drag_ = Drag::undecided;
    pressAt_ = lastAt_ = event->position();
    velocityX_ = 0;
    sinceLast_.start();
    longPressed_ = false;
    if (inputs_.longPress) longPress_->start();
}

void AlbumArtWidget::mouseMoveEvent(QMouseEvent* event) {
    // After a long press the rest of the movement is ignored, so the same press cannot also become
    // a drag.
    if (drag_ == Drag::none || longPressed_) return;
    const QPointF at = event->position();
    if (drag_ == Drag::undecided) {
        const QPointF moved = at - pressAt_;
        if (std::max(std::abs(moved.x()), std::abs(moved.y())) < kArtDragSlop) return;
        longPress_->stop();
        // The direction is fixed once per press, and a tie counts as vertical. lastAt_ is still
        // the press position here, so the first update carries the whole distance moved so far.
        drag_ = std::abs(moved.x()) > std::abs(moved.y()) ? Drag::horizontal : Drag::vertical;
        if (drag_ == Drag::vertical && inputs_.dragStart) inputs_.dragStart();
    }
    // At least one millisecond, so that two events in the same instant do not divide by zero. A
    // first step of 10 pixels in 16 ms is 625 per second, giving a velocity of 437.5, already a
    // fling.
    const double seconds = std::max<qint64>(1, sinceLast_.restart()) / 1000.0;
    if (drag_ == Drag::horizontal) {
        // The latest movement's speed, smoothed a little against jitter.
        velocityX_ = 0.3 * velocityX_ + 0.7 * (at.x() - lastAt_.x()) / seconds;
    } else if (inputs_.dragUpdate) {
        inputs_.dragUpdate(at.y() - lastAt_.y());
    }
    lastAt_ = at;
}

void AlbumArtWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    longPress_->stop();
    const Drag drag = drag_;
    // Cleared before the callbacks run, so they find the gesture already over.
    drag_ = Drag::none;
    if (drag == Drag::vertical) {
        if (inputs_.dragEnd) inputs_.dragEnd();
    } else if (drag == Drag::horizontal) {
        // A pause before letting go is no fling.
        if (sinceLast_.elapsed() > 100) velocityX_ = 0;
        const int direction = flingDirection(velocityX_);
        if (direction < 0 && inputs_.swipeLeft) inputs_.swipeLeft();
        if (direction > 0 && inputs_.swipeRight) inputs_.swipeRight();
    }
}

void AlbumArtWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        // The arrows mirror the flings: Left does what a fling to the right does, and Right what
        // one to the left does.
        case Qt::Key_Left:
            if (inputs_.swipeRight) inputs_.swipeRight();
            return;
        case Qt::Key_Right:
            if (inputs_.swipeLeft) inputs_.swipeLeft();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Key repeats belong to one drag: dragStart comes once, then each press adds a step,
            // so three presses of Up send -25 three times. Negative is upwards, as with the mouse.
            if (!keyDragging_) {
                keyDragging_ = true;
                if (inputs_.dragStart) inputs_.dragStart();
            }
            if (inputs_.dragUpdate)
                inputs_.dragUpdate(event->key() == Qt::Key_Up ? -kArtKeyVolumeStep : kArtKeyVolumeStep);
            return;
        case Qt::Key_Menu:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (inputs_.longPress) inputs_.longPress();
            return;
        default:
            break;
    }
    if (event->key() == Qt::Key_F10 && event->modifiers() & Qt::ShiftModifier && inputs_.longPress) {
        inputs_.longPress();
        return;
    }
    // Other keys go to QWidget, which ignores them so that they can reach the parent.
    QWidget::keyPressEvent(event);
}

// A held key may send repeated releases as well; only the real one ends the volume drag.
void AlbumArtWidget::keyReleaseEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !event->isAutoRepeat() &&
        keyDragging_) {
        keyDragging_ = false;
        if (inputs_.dragEnd) inputs_.dragEnd();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void AlbumArtWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The widget counts as visible by now, so this subscribes again and reads fresh values for a
    // station.
    updateVessel();
}

void AlbumArtWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden player needs no radio updates; showEvent picks them up again.
    followRadio(false);
}

bool AlbumArtWidget::event(QEvent* event) {
    // A bare skin is a quiet display.
    if (event->type() == SkinScope::changedEventType()) updateVessel();
    return QWidget::event(event);
}

}  // namespace torvelina::player
