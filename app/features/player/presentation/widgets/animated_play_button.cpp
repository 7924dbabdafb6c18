/*
 * Draws the control and drives the light burst around it. setPlaying repaints on a changed state
 * and calls startBurst on a real start; startBurst places the layer and restarts a single
 * animation, whose value signal feeds the layer's progress and whose end hides it. The layer may
 * belong to another widget, so its pointer is checked before each use.
 */
#include "app/features/player/presentation/widgets/animated_play_button.h"

#include "app/core/theme/material_icons.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <cmath>
#include <optional>

namespace torvelina::player {

// The burst's surface: lets every mouse event through to what lies below.
class AnimatedPlayButton::Layer : public QWidget {
public:
    explicit Layer(QWidget* host) : QWidget(host) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("playBurst"));
        // The square holds the reach on both sides of its centre, rounded up so a fraction is not
        // cut off: a reach of 60.3 would give 120.6 and so 121 pixels.
        const int side = int(std::ceil(2 * PlayBurst::kReach));
        resize(side, side);
        hide();
    }
    double progress = 0;
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        burst_.paint(p, QPointF(width() / 2.0, height() / 2.0), progress, color);
    }

private:
    PlayBurst burst_;
};

AnimatedPlayButton::AnimatedPlayButton(QWidget* burstHost, QWidget* parent)
    : QAbstractButton(parent), burst_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("playerPlayPause"));
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Without a host the layer becomes the button's own child, and the burst is then clipped to
    // the button's square.
    layer_ = new Layer(burstHost ? burstHost : this);
    burst_->setDuration(kBurstMs);
    burst_->setStartValue(0.0);
    burst_->setEndValue(1.0);
    connect(burst_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (!layer_) return;
        layer_->progress = value.toDouble();
        layer_->update();
    });
    connect(burst_, &QVariantAnimation::finished, this, [this] {
        if (layer_) layer_->hide();
    });
}

AnimatedPlayButton::~AnimatedPlayButton() {
    burst_->stop();
    // The layer lives on the host, which may outlive the button.
    if (layer_ && layer_->parent() != this) delete layer_.data();
}

void AnimatedPlayButton::setPlaying(bool playing) {
    // Must be worked out before known_ and playing_ are updated. A first call with true starts no
    // burst; a later false and then true does.
    const bool started = known_ && playing && !playing_;
    known_ = true;
    if (playing != playing_) {
        playing_ = playing;
        update();
    }
    if (started) startBurst();
}

void AnimatedPlayButton::setColors(const QColor& accent, const QColor& background, const QColor& glow) {
    accent_ = accent;
    background_ = background;
    glow_ = glow;
    update();
}

std::optional<double> AnimatedPlayButton::burstProgress() const {
    if (burst_->state() != QAbstractAnimation::Running) return std::nullopt;
    return burst_->currentValue().toDouble();
}

void AnimatedPlayButton::startBurst() {
    ++burstsStarted_;
    if (layer_) {
        QWidget* host = layer_->parentWidget();
        // mapTo requires the host to be an ancestor of the button. The position is taken once, at
        // the start of each burst.
        const QPoint centre = host == this ? rect().center() : mapTo(host, rect().center());
        layer_->color = accent_;
        layer_->progress = 0;
        layer_->move(centre - QPoint(layer_->width() / 2, layer_->height() / 2));
        layer_->show();
        layer_->raise();
    }
    // start() has no effect on a running animation, so a restart needs the stop. Stopping midway
    // emits no finished signal, so the layer shown above stays visible.
    burst_->stop();
    burst_->start();
}

void AnimatedPlayButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double radius = kSide / 2.0 - 6;  // room for the glow inside the button's box
    QRadialGradient halo(centre, kSide / 2.0);
    // The disc's radius is 38 - 6 = 32, so the glow has its full colour at 32/38, about 0.84 of
    // the way out, and fades to nothing at the box's edge.
    halo.setColorAt(radius / (kSide / 2.0), glow_);
    halo.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(centre, kSide / 2.0, kSide / 2.0);
    QRadialGradient fill(centre, radius);
    QColor outer = accent_;
    outer.setAlphaF(accent_.alphaF() * 0.8);
    fill.setColorAt(0, accent_);
    fill.setColorAt(1, outer);
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
    if (isDown()) {
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawEllipse(centre, radius, radius);
    }
    const double icon = 44;
    MaterialIcons::paint(p, playing_ ? icons::pauseRounded : icons::playArrowRounded,
                         QRectF(centre.x() - icon / 2, centre.y() - icon / 2, icon, icon), background_);
    if (hasFocus()) {
        // The focus ring has radius 29, inside the disc, so it takes the icon's colour to stand
        // out against the accent.
        p.setPen(QPen(background_, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius - 3, radius - 3);
    }
}

}  // namespace torvelina::player
