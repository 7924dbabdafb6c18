#include "app/features/player/presentation/widgets/album_art_widget.h"

#include "app/core/skins/skin_scope.h"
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

constexpr int kArtCacheEntries = 6;
constexpr double kArtDragSlop = 8;
constexpr double kArtKeyVolumeStep = 25;  // a tenth of the range, as a drag

bool isWebArtAddress(const QString& path) {
    const QString scheme = QUrl(path).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A remote picture's bytes decoded for a square of `pixels`, never enlarged.
QImage decodeArtBytes(const QByteArray& bytes, int pixels) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::min(size.width(), size.height()) > pixels) {
        reader.setScaledSize(size.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding));
    }
    return reader.read();
}

}  // namespace

AlbumArtWidget::AlbumArtWidget(QWidget* parent)
    : QWidget(parent),
      crossFade_(new QVariantAnimation(this)),
      longPress_(new QTimer(this)),
      sweep_(new QTimer(this)) {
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
    connect(crossFade_, &QVariantAnimation::finished, this, [this] {
        previous_ = QImage();
        fade_ = 1;
        update();
    });
    longPress_->setSingleShot(true);
    longPress_->setInterval(kLongPressMs);
    connect(longPress_, &QTimer::timeout, this, [this] {
        if (drag_ != Drag::undecided || !inputs_.longPress) return;
        longPressed_ = true;
        inputs_.longPress();
    });
    sweep_->setInterval(33);
    connect(sweep_, &QTimer::timeout, this, [this] {
        sweepAngle_ = std::fmod(sweepAngle_ + 3.0, 360.0);
        update();
    });
}

AlbumArtWidget::~AlbumArtWidget() {
    if (reply_) reply_->abort();
}

bool AlbumArtWidget::needsCatalogRoad(const std::optional<QString>& path) {
    if (!path || path->isEmpty()) return true;
    if (isWebArtAddress(*path)) return false;
    return !QFileInfo::exists(*path);
}

int AlbumArtWidget::sideFor(QSize screen, std::optional<int> maxWidth, std::optional<int> maxHeight) {
    int w = screen.width();
    if (w >= 600) w /= 2;
    if (maxWidth) w = *maxWidth;
    const int h = maxHeight.value_or(screen.height());
    return std::max(1, std::min(w - 16, h));
}

int AlbumArtWidget::flingDirection(double velocityX) {
    if (velocityX < -kFlingVelocity) return -1;
    if (velocityX > kFlingVelocity) return 1;
    return 0;
}

int AlbumArtWidget::side() const {
    const QSize screen = this->screen() ? this->screen()->availableSize() : QSize(width(), height());
    return sideFor(screen, width(), height());
}

QRect AlbumArtWidget::square() const {
    const int s = side();
    return {(width() - s) / 2, (height() - s) / 2, s, s};
}

int AlbumArtWidget::decodePixels() const { return int(std::lround(devicePixelRatioF() * side())); }

bool AlbumArtWidget::crossFading() const { return crossFade_->state() == QAbstractAnimation::Running; }

bool AlbumArtWidget::sweeping() const { return sweep_->isActive(); }

void AlbumArtWidget::setInputs(Inputs inputs) {
    const bool sameArt = inputs.artPath == inputs_.artPath && inputs.radio == inputs_.radio;
    inputs_ = std::move(inputs);
    updateSweep();
    if (!sameArt) load();
    update();
}

void AlbumArtWidget::load() {
    const QString path = inputs_.radio || needsCatalogRoad(inputs_.artPath) ? QString() : *inputs_.artPath;
    const int pixels = decodePixels();
    requestedPixels_ = pixels;
    if (path != identity_) {
        // A new identity fades in over the old picture.
        previous_ = picture_;
        picture_ = QImage();
        identity_ = path;
        fade_ = 0;
        ++crossFadesStarted_;
        crossFade_->stop();
        crossFade_->start();
    }
    ++loadGeneration_;
    if (reply_) reply_->abort();
    if (path.isEmpty()) return;
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->path == path && it->pixels == pixels) {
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
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        reply_ = network_->get(request);
        connect(reply_, &QNetworkReply::finished, this, [this, reply = reply_.data(), pixels, decoded] {
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError) return;  // the placeholder stays
            auto* watcher = new QFutureWatcher<QImage>(this);
            connect(watcher, &QFutureWatcher<QImage>::finished, this, [watcher, decoded] {
                decoded(watcher->result());
                watcher->deleteLater();
            });
            watcher->setFuture(QtConcurrent::run(decodeArtBytes, reply->readAll(), pixels));
        });
        return;
    }
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [watcher, decoded] {
        decoded(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(decodeArtwork, path, pixels));
}

void AlbumArtWidget::loaded(const QString& path, int pixels, QImage image) {
    if (image.isNull()) return;  // undecodable: the placeholder stays
    image.setDevicePixelRatio(devicePixelRatioF());
    cache_.push_front({path, pixels, image});
    if (cache_.size() > kArtCacheEntries) cache_.pop_back();
    picture_ = std::move(image);
    update();
}

void AlbumArtWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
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

void AlbumArtWidget::paintRadar(QPainter& p, const QRectF& box) const {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainterPath round;
    round.addEllipse(box);
    p.fillPath(round, skin.surface);
    const QPointF centre = box.center();
    const double r = box.width() / 2;
    QColor grid = skin.accent;
    grid.setAlphaF(0.22);
    p.setPen(QPen(grid, 1));
    p.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 4; ++ring) p.drawEllipse(centre, r * ring / 4, r * ring / 4);
    p.drawLine(QPointF(box.left(), centre.y()), QPointF(box.right(), centre.y()));
    p.drawLine(QPointF(centre.x(), box.top()), QPointF(centre.x(), box.bottom()));
    if (sweep_->isActive()) {
        QConicalGradient sweep(centre, -sweepAngle_);
        QColor head = skin.accent;
        head.setAlphaF(0.45);
        sweep.setColorAt(0, head);
        sweep.setColorAt(0.12, Qt::transparent);
        sweep.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(sweep);
        p.drawEllipse(centre, r, r);
    }
    const double mark = box.width() * 0.28;
    paintBrandMark(p, QRectF(centre.x() - mark / 2, centre.y() - mark / 2, mark, mark), skin.accent);
}

void AlbumArtWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = square();
    if (inputs_.radio) {
        paintRadar(p, box);
        return;
    }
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
            const QSizeF covered = logical.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(box.center().x() - covered.width() / 2,
                               box.center().y() - covered.height() / 2, covered.width(), covered.height()),
                        image);
            p.restore();
        }
        p.setOpacity(1);
    };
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
    if (drag_ == Drag::none || longPressed_) return;
    const QPointF at = event->position();
    if (drag_ == Drag::undecided) {
        const QPointF moved = at - pressAt_;
        if (std::max(std::abs(moved.x()), std::abs(moved.y())) < kArtDragSlop) return;
        longPress_->stop();
        drag_ = std::abs(moved.x()) > std::abs(moved.y()) ? Drag::horizontal : Drag::vertical;
        if (drag_ == Drag::vertical && inputs_.dragStart) inputs_.dragStart();
    }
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
        case Qt::Key_Left:
            if (inputs_.swipeRight) inputs_.swipeRight();
            return;
        case Qt::Key_Right:
            if (inputs_.swipeLeft) inputs_.swipeLeft();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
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
    QWidget::keyPressEvent(event);
}

void AlbumArtWidget::keyReleaseEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !event->isAutoRepeat() &&
        keyDragging_) {
        keyDragging_ = false;
        if (inputs_.dragEnd) inputs_.dragEnd();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void AlbumArtWidget::updateSweep() {
    const bool on = inputs_.radio && !inputs_.quiet && isVisible();
    if (on && !sweep_->isActive()) sweep_->start();
    if (!on && sweep_->isActive()) sweep_->stop();
}

void AlbumArtWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateSweep();
}

void AlbumArtWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateSweep();
}

}  // namespace torvelina::player
