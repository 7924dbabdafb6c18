/*
 * Paints a captioned on/off toggle and reports clicks without changing its own value. setParams is
 * where state comes in: it copies the parameters into the button's text, checked and enabled state
 * and starts the fade, and paintEvent reads that fade back as a blend between the idle and the
 * accent colours. The constructor goes through setParams too, so first and later values take the
 * same path.
 */
#include "app/features/eq/presentation/widgets/eq_mode_toggle.h"

#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/lit_animation.h"
#include "app/features/eq/presentation/widgets/paint_scale.h"

#include <QPainter>
#include <QPainterPath>

namespace torvelina {

namespace {

using sound_lab::lerp;
using sound_lab::withAlpha;

constexpr QColor kGround(0x10, 0x12, 0x17);
constexpr QColor kIdleBorder(0x34, 0x38, 0x40);
constexpr QColor kIdleCaption(0xA3, 0xA8, 0xB1);
constexpr double kSwitchWidth = 26, kSwitchHeight = 14;

// Shared by sizeHint and paintEvent, so the measured and the drawn caption have the same width.
QFont captionFont() {
    QFont face = sound_lab::font(9, QFont::Bold);
    face.setLetterSpacing(QFont::AbsoluteSpacing, 0.55);
    return face;
}

}  // namespace

EqModeToggle::EqModeToggle(Params params, QWidget* parent) : QAbstractButton(parent) {
    // Checkable for accessibility (the toggle tells whether its effect is on); a click only asks
    // for the change, and the value comes back with the next parameters.
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    litFade_ = new LitAnimation(this);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // An empty onChanged is skipped, because calling an empty std::function throws.
        if (operable() && params_.onChanged) params_.onChanged(!params_.value);
    });
    // Comes last because it starts litFade_, which has to exist by then.
    setParams(std::move(params));
}

void EqModeToggle::setParams(Params params) {
    params_ = std::move(params);
    setText(params_.label);
    setToolTip(params_.tooltip);
    setAccessibleName(params_.tooltip);
    // nextCheckState() does nothing, so a click leaves the checked state alone and it follows the
    // value from here.
    setChecked(params_.value);
    setEnabled(operable());
    setCursor(operable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // An effect that is on but not available fades to the idle look, yet stays operable unless
    // busy, so it can be switched off.
    litFade_->fadeTo(lit() ? 1.0 : 0.0);
    updateGeometry();
    update();
}

QSize EqModeToggle::sizeHint() const {
    const double caption = QFontMetricsF(captionFont()).horizontalAdvance(params_.label);
    // Caption, a gap of 3, the switch of 26 and 24 for the sides: a caption 40.2 wide gives
    // ceil(93.2) = 94.
    return {int(std::ceil(caption + 3 + kSwitchWidth + 24)), 48};
}

void EqModeToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = beginScaledPaint(p, this);
    const double t = litFade_->progress();
    const QColor accent = params_.accent;
    QPainterPath box;
    // Half a pixel inward puts the 1 pixel border on whole pixels instead of across two.
    box.addRoundedRect(QRectF(QPointF(), size).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    p.fillPath(box, kGround);
    p.fillPath(box, withAlpha(accent, 0.1 * t));
    p.setPen(QPen(lerp(kIdleBorder, withAlpha(accent, 0.72), t), 1));
    p.drawPath(box);

    const QFont face = captionFont();
    const double captionWidth = QFontMetricsF(face).horizontalAdvance(params_.label);
    const double left = (size.width() - captionWidth - 3 - kSwitchWidth) / 2;
    p.setFont(face);
    p.setPen(lerp(kIdleCaption, accent, t));
    p.drawText(QRectF(left, 0, captionWidth + 1, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
               params_.label);

    // The switch only shows the value.
    p.setOpacity(params_.available ? 1.0 : 0.45);
    const QRectF track(left + captionWidth + 3, (size.height() - kSwitchHeight) / 2, kSwitchWidth,
                       kSwitchHeight);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, kSwitchHeight / 2, kSwitchHeight / 2);
    p.fillPath(trackPath, params_.value ? withAlpha(accent, 0.3) : QColor(0x22, 0x25, 0x2C));
    p.setPen(QPen(params_.value ? withAlpha(accent, 0.55) : kIdleBorder, 1));
    p.drawPath(trackPath);
    const double thumb = kSwitchHeight - 4;
    // The thumb is 10 wide with a margin of 2, so in the 26 wide track it starts at 14 when on and
    // at 2 when off.
    const double x = params_.value ? track.right() - 2 - thumb : track.left() + 2;
    p.setPen(Qt::NoPen);
    p.setBrush(params_.value ? accent : QColor(0x6E, 0x74, 0x80));
    p.drawEllipse(QRectF(x, track.top() + 2, thumb, thumb));
}

}  // namespace torvelina
