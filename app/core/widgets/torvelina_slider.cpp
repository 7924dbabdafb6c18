/*
 * Turns mouse, keyboard and accessibility input into calls of the owner's callbacks, and paints
 * from the snapshot in painted_. Input never writes params_.value: the new value goes out through
 * emitChange, and the thumb moves once setParams brings it back. Changes of parameters, theme,
 * hover, focus and drag end in refreshPainting, which compares a fresh paintInput() with painted_
 * and asks for a repaint only when they differ. A left press stays pending until it becomes a drag
 * by moving far enough or a tap by being released.
 */
#include "app/core/widgets/torvelina_slider.h"

#include "app/core/widgets/slider_arithmetic.h"
#include "app/core/widgets/soft_shapes.h"
#include "app/core/widgets/torvelina_slider_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace torvelina {

namespace {

// Returns the first candidate that holds a value, so the order of the list is the order of
// priority.
template <typename T>
std::optional<T> firstOf(std::initializer_list<std::optional<T>> candidates) {
    for (const auto& c : candidates)
        if (c) return c;
    return std::nullopt;
}

QColor withOpacity(QColor c, double opacity) {
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

}  // namespace

TorvelinaSlider::TorvelinaSlider(QWidget* parent) : TorvelinaSlider(Params(), parent) {}

TorvelinaSlider::TorvelinaSlider(Params params, QWidget* parent)
    : QWidget(parent),
      params_(std::move(params)),
      theme_(SliderThemeData::application()),
      clock_([] { return std::chrono::steady_clock::now(); }) {
    installTorvelinaSliderAccessibility();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // Filled before any event arrives, because valueAt and paintEvent read the thumb radius from
    // painted_. Assigned directly, so it does not count as a repaint request.
    painted_ = paintInput();
    applyInteractivity();
}

void TorvelinaSlider::setParams(Params params) {
    // Must be read before the move, since isInteractive() looks at the onChanged held in params_.
    const bool wasInteractive = isInteractive();
    params_ = std::move(params);
    // Runs before refreshPainting because it may clear dragging_, which decides whether the
    // overlay is lit.
    if (wasInteractive != isInteractive()) applyInteractivity();
    refreshPainting();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent change(this, valueText());
        QAccessible::updateAccessibility(&change);
    }
}

void TorvelinaSlider::setSliderTheme(SliderThemeData theme) {
    theme_ = std::move(theme);
    // The size hint follows the theme's radii, so the layout has to ask for it again.
    updateGeometry();
    refreshPainting();
}

void TorvelinaSlider::refreshPainting() {
    const PaintInput next = paintInput();
    if (next == painted_) return;
    painted_ = next;
    ++repaintRequests_;
    update();
}

void TorvelinaSlider::applyInteractivity() {
    const bool enabled = isInteractive();
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    if (!enabled && hasFocus()) clearFocus();
    // A drag under way when the slider becomes disabled ends without onChangeEnd. If the slider is
    // enabled again with the button still held, moves are ignored until the next press.
    if (!enabled) {
        dragging_ = false;
        pressPending_ = false;
    }
    if (enabled)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

TorvelinaSlider::PaintInput TorvelinaSlider::paintInput() const {
    const bool enabled = isInteractive();
    PaintInput in;
    in.fraction = fraction();
    in.spotlightTrack = params_.spotlightTrack;
    if (const auto* gem = std::get_if<GemThumbShape>(&theme_.thumbShape)) {
        in.gemThumb = true;
        in.thumbRadius = gem->radius;
    } else if (const auto* round = std::get_if<RoundThumbShape>(&theme_.thumbShape)) {
        in.thumbRadius = round->enabledThumbRadius;
    } else {
        in.thumbRadius = 8;
    }
    // Without a theme value the overlay is twice the thumb: radius 8 gives 16.
    in.overlayRadius = theme_.overlayRadius.value_or(2 * in.thumbRadius);
    in.trackHeight = theme_.trackHeight.value_or(4);
    // Enabled, the slider's own colour comes first, then the theme's. Disabled, the theme's
    // disabled colour comes first and the enabled choices serve as fallbacks.
    in.activeColor = firstOf<QColor>({enabled ? params_.activeColor : theme_.disabledActiveTrackColor,
                                      params_.activeColor, theme_.activeTrackColor})
                         .value_or(QColor::fromRgba(0xFF42C9D6));
    in.inactiveColor = firstOf<QColor>({enabled ? params_.inactiveColor : theme_.disabledInactiveTrackColor,
                                        params_.inactiveColor, theme_.inactiveTrackColor})
                           .value_or(QColor::fromRgba(0xFF343841));
    if (const auto* gem = std::get_if<GemThumbShape>(&theme_.thumbShape)) {
        in.thumbColor = gem->color;
    } else {
        // Falls back to in.activeColor, so this must stay below the line that computes it. A gem
        // thumb keeps its shape's colour even when disabled.
        in.thumbColor =
            firstOf<QColor>({enabled ? params_.activeColor : theme_.disabledThumbColor, theme_.thumbColor})
                .value_or(in.activeColor);
    }
    const bool lit = hovered_ || dragging_ || focused_;
    in.overlayColor = lit ? theme_.overlayColor.value_or(QColor(Qt::transparent)) : QColor(Qt::transparent);
    return in;
}

double TorvelinaSlider::fraction() const {
    return slider::fractionOf(params_.value, params_.min, params_.max);
}

double TorvelinaSlider::valueAt(double x) const {
    // Uses the painted radius, so a position is read against the same track ends the user sees.
    const double f = slider::fractionForPosition(x, width(), painted_.thumbRadius);
    return slider::valueForFraction(f, params_.min, params_.max, params_.divisions);
}

QSize TorvelinaSlider::sizeHint() const {
    // Computed afresh, not taken from painted_: setSliderTheme calls updateGeometry before
    // painted_ is renewed. An overlay radius of 16 gives a hint of 64 by 32.
    const PaintInput in = paintInput();
    return {int(std::ceil(4 * in.overlayRadius)), int(std::ceil(2 * in.overlayRadius))};
}

QSize TorvelinaSlider::minimumSizeHint() const { return {0, sizeHint().height()}; }

void TorvelinaSlider::emitChange(double value, bool end) {
    // Copies: a callback may hand the slider new parameters.
    auto changed = params_.onChanged;
    auto changeEnd = params_.onChangeEnd;
    if (changed) changed(value);
    if (end && changeEnd) changeEnd(value);
}

void TorvelinaSlider::tapAt(double x, std::chrono::steady_clock::time_point at) {
    // Both times are press times and the window is exclusive: presses 399 ms apart reset, 400 ms
    // apart are two plain taps. The first tap is not held back; its value has already been
    // reported when the second one resets.
    if (params_.resetValue && at - lastTapTime_ < kDoubleTapWindow) {
        // Clears the mark, so a third quick tap is measured from the clock's epoch and not from
        // this one.
        lastTapTime_ = {};
        // std::clamp requires its lower bound not to exceed the upper, and min may be larger than
        // max.
        const double lo = std::min(params_.min, params_.max);
        const double hi = std::max(params_.min, params_.max);
        emitChange(std::clamp(*params_.resetValue, lo, hi), true);
        return;
    }
    lastTapTime_ = at;
    emitChange(valueAt(x), true);
}

bool TorvelinaSlider::stepBy(double step) {
    if (!isInteractive()) return false;
    // The step is a fraction of the range and stops at the ends: 0.98 plus 0.05 gives 1.0.
    const double f = std::clamp(fraction() + step, 0.0, 1.0);
    emitChange(slider::valueForFraction(f, params_.min, params_.max, params_.divisions), true);
    return true;
}

void TorvelinaSlider::cancelDrag() {
    pressPending_ = false;
    // Values already reported during the drag are not taken back. With both flags clear, a later
    // release reports nothing.
    if (!dragging_) return;
    dragging_ = false;
    refreshPainting();
}

QString TorvelinaSlider::valueText() const {
    // A share of the range, not the value itself, rounded to a whole percent: fraction 0.454 reads
    // "45%".
    return QString::number(std::lround(fraction() * 100)) + QLatin1Char('%');
}

QString TorvelinaSlider::valueTextAfterStep(double step) const {
    return QString::number(std::lround(std::clamp(fraction() + step, 0.0, 1.0) * 100)) + QLatin1Char('%');
}

void TorvelinaSlider::mousePressEvent(QMouseEvent* event) {
    if (!isInteractive() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Nothing is reported yet, as the press may still turn into a drag.
    pressPending_ = true;
    pressX_ = event->position().x();
    pressTime_ = clock_();
    event->accept();
}

void TorvelinaSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!isInteractive() || !(pressPending_ || dragging_)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const double x = event->position().x();
    if (!dragging_) {
        // Below the platform's drag distance the press stays a possible tap, so a slightly shaky
        // click does not start a drag.
        if (std::abs(x - pressX_) < QApplication::startDragDistance()) return;
        pressPending_ = false;
        dragging_ = true;
        refreshPainting();
        // The drag first reports where the button went down, then the present position below. If
        // this callback disables the slider, onChanged is empty by then and the second call does
        // nothing.
        emitChange(valueAt(pressX_), false);
    }
    emitChange(valueAt(x), false);
    event->accept();
}

void TorvelinaSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!isInteractive() || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (dragging_) {
        // Cleared before the callback, so the owner sees isDragging() as false when told of the
        // end.
        dragging_ = false;
        refreshPainting();
        auto changeEnd = params_.onChangeEnd;
        // The final value comes from the parameters the owner last set, not from the release
        // position, so an owner that refused a change gets the value it kept.
        if (changeEnd)
            changeEnd(slider::valueForFraction(fraction(), params_.min, params_.max, params_.divisions));
    } else if (pressPending_) {
        pressPending_ = false;
        // Position and time are those of the press; where and when the button was released does
        // not matter.
        tapAt(pressX_, pressTime_);
    }
    event->accept();
}

void TorvelinaSlider::keyPressEvent(QKeyEvent* event) {
    if (!isInteractive()) {
        QWidget::keyPressEvent(event);
        return;
    }
    double step = 0;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            step = -params_.keyboardStep;
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            step = params_.keyboardStep;
            break;
        case Qt::Key_Home:
            // A whole range downwards, which stepBy clamps to the start; End does the same
            // upwards.
            step = -1;
            break;
        case Qt::Key_End:
            step = 1;
            break;
        case Qt::Key_Escape:
            // Escape is consumed only during a drag. Otherwise it goes to QWidget, which lets a
            // parent such as a dialog handle it.
            if (dragging_) {
                cancelDrag();
                event->accept();
                return;
            }
            [[fallthrough]];
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    stepBy(step);
    event->accept();
}

void TorvelinaSlider::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    refreshPainting();
    QWidget::enterEvent(event);
}

void TorvelinaSlider::leaveEvent(QEvent* event) {
    hovered_ = false;
    refreshPainting();
    QWidget::leaveEvent(event);
}

void TorvelinaSlider::focusInEvent(QFocusEvent* event) {
    focused_ = true;
    refreshPainting();
    QWidget::focusInEvent(event);
}

void TorvelinaSlider::focusOutEvent(QFocusEvent* event) {
    focused_ = false;
    refreshPainting();
    QWidget::focusOutEvent(event);
}

bool TorvelinaSlider::event(QEvent* event) {
    // Losing the pointer (a popup, the window losing the grab) cancels a drag.
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::TouchCancel) cancelDrag();
    return QWidget::event(event);
}

void TorvelinaSlider::setTrackPainter(TrackPainter painter) {
    trackPainter_ = std::move(painter);
    // The painter is not part of PaintInput, so refreshPainting would see no difference; the
    // repaint is asked for directly and not counted.
    update();
}

void TorvelinaSlider::paintEvent(QPaintEvent*) {
    const PaintInput& in = painted_;
    const double w = width();
    const double r = in.thumbRadius;
    // Leaves when the width is no more than the thumb's diameter, which also keeps the track width
    // used as a divisor below above zero.
    if (w - r <= r) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double cy = height() / 2.0;
    const double h = in.trackHeight;
    const QRectF track(r, cy - h / 2, w - 2 * r, h);
    // The track is inset by the thumb radius so the thumb fits at both ends: width 216 and radius
    // 8 give a track from 8 to 208, and fraction 0.25 puts the centre at 58.
    const double thumbX = r + in.fraction * (w - 2 * r);
    const QPointF thumb(thumbX, cy);

    // Only the track is replaced; overlay, shadow and thumb are still drawn on top.
    if (trackPainter_) {
        trackPainter_(p, QRectF(r, 0, w - 2 * r, height()), thumbX);
    } else if (!in.spotlightTrack) {
        p.setPen(QPen(QColor::fromRgba(0xFF3A404A), 1.0));
        p.setBrush(QColor::fromRgba(0xFF0E1116));
        p.drawRoundedRect(track, h / 2, h / 2);
        if (thumbX > track.left()) {
            const QRectF filled(track.left(), track.top(), thumbX - track.left(), h);
            paintBlurredPill(p, filled, withOpacity(in.activeColor, 0.3), 4.0);
            QLinearGradient gradient(filled.topLeft(), filled.topRight());
            gradient.setColorAt(0, withOpacity(in.activeColor, 0.3));
            gradient.setColorAt(1, in.activeColor);
            p.setPen(Qt::NoPen);
            p.setBrush(gradient);
            p.drawRoundedRect(filled, h / 2, h / 2);
            if (filled.width() > 3) {
                p.setPen(QPen(withOpacity(QColor(Qt::white), 0.7), 1.4));
                p.drawLine(QPointF(thumbX, track.top()), QPointF(thumbX, track.bottom()));
            }
        }
    } else {
        const double d = (thumbX - track.left()) / track.width();
        const QColor dark = mixTowards(in.thumbColor, Qt::black, 0.72);
        QLinearGradient gradient(track.topLeft(), track.topRight());
        // The light is centred on the thumb and fades over 0.55 of the track each way. Stops must
        // lie within 0..1, hence the clamps: d = 0.25 gives 0, 0.25 and 0.8.
        gradient.setColorAt(std::clamp(d - 0.55, 0.0, 1.0), dark);
        gradient.setColorAt(std::clamp(d, 0.0, 1.0), in.thumbColor);
        gradient.setColorAt(std::clamp(d + 0.55, 0.0, 1.0), dark);
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawRoundedRect(track, h / 2, h / 2);
        paintBlurredCircle(p, thumb, 2.2 * r, withOpacity(in.thumbColor, 0.22), 8.0);
    }

    if (in.overlayColor.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(in.overlayColor);
        p.drawEllipse(thumb, in.overlayRadius, in.overlayRadius);
    }
    // The shadow goes under the thumb, so it has to be painted first.
    paintBlurredCircle(p, thumb, r, QColor::fromRgba(0x33000000), 1.5);
    if (in.gemThumb) {
        paintGem(p, thumb, in.thumbColor, r);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(in.thumbColor);
        p.drawEllipse(thumb, r, r);
    }
}

}  // namespace torvelina
