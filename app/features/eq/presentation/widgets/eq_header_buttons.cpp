/*
 * Three header buttons that paint themselves: an EQ on/off toggle, a visual mode button and a
 * preset panel button. Their setters store the new state, start a fade where the colour changes
 * and refresh the texts; the paint handlers then mix colours by the fade's progress. None of them
 * changes its own state on a click, so the owner has to answer the click by calling the setter.
 * Tooltips come from the localisations found through the widget, so they are read again when the
 * language or the parent changes.
 */
#include "app/features/eq/presentation/widgets/eq_header_buttons.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/widgets/soft_shapes.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/lit_animation.h"
#include "app/features/eq/presentation/widgets/paint_scale.h"
#include "app/l10n/app_localizations.h"

#include <QPainter>
#include <QPainterPath>

namespace torvelina {

namespace {

constexpr QColor kHeaderGold(0xD4, 0xAF, 0x37);
constexpr QColor kCalmGreen(0x4C, 0xD9, 0x7B);
constexpr QColor kIdleGrey(0x74, 0x79, 0x84);
constexpr QColor kDarkFill(0x16, 0x18, 0x1D);
constexpr QColor kGreyBorder(0x3A, 0x3E, 0x46);

// Replaces the colour's alpha; an alpha it already had is not multiplied in.
QColor headerColourWithAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

// The rounded box both header buttons are drawn in: tinted with the accent and bordered in it
// while lit, dark with a grey border otherwise; `lit` fades between the two.
void paintButtonBox(QPainter& p, const QRectF& area, const QColor& accent, double lit) {
    // Moved in by half a unit so that the border, 1 wide and centred on the path, stays inside the
    // area.
    QPainterPath box;
    box.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(box, kDarkFill);
    if (lit > 0) p.fillPath(box, headerColourWithAlpha(accent, 0.12 * lit));
    // The border mixes from opaque grey to the accent at 0.72 alpha, so colour and opacity fade
    // together.
    p.setPen(QPen(sound_lab::lerp(kGreyBorder, headerColourWithAlpha(accent, 0.72), lit), 1));
    p.drawPath(box);
}

// sizeHint measures with the same font that the label is painted in, letter spacing included, so a
// change here alters widths as well as looks.
QFont labelFont(const QWidget* widget, int pixels) {
    QFont font(SkinScope::of(widget).bodyFont);
    font.setPixelSize(pixels);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return font;
}

}  // namespace

EqLetterToggle::EqLetterToggle(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("eqLetterToggle"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setText(QStringLiteral("EQ"));
    setFixedSize(sizeHint());
    fade_ = new LitAnimation(this);
    refreshTexts();
}

// A busy toggle is disabled and ignores clicks, but it still fades to and describes the state it
// was given.
void EqLetterToggle::setState(bool enabled, bool busy) {
    enabled_ = enabled;
    busy_ = busy;
    setEnabled(!busy);
    fade_->fadeTo(enabled ? 1.0 : 0.0);
    refreshTexts();
}

void EqLetterToggle::refreshTexts() {
    const AppLocalizations& t = AppLocalizations::of(this);
    setToolTip(enabled_ ? t.wEqOnTapOff() : t.wEqOffTapOn());
    // The accessible name repeats the tooltip, so a screen reader hears the state and what a press
    // does rather than just the two letters.
    setAccessibleName(toolTip());
}

// A new parent can bring other localisations with it, so a move is treated like a change of
// language.
bool EqLetterToggle::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange) refreshTexts();
    return QAbstractButton::event(event);
}

void EqLetterToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = beginScaledPaint(p, this);
    QFont face = sound_lab::pixelFont(30, QFont::Black);
    p.setFont(face);
    p.setPen(sound_lab::lerp(QColor(0x5A, 0x60, 0x68), QColor(0xDA, 0xA5, 0x20), fade_->progress()));
    // Laid out in the size beginScaledPaint returned, not the widget's own, as the painter may be
    // scaled by then.
    p.drawText(QRectF(QPointF(), size), Qt::AlignCenter, text());
}

VisualModeButton::VisualModeButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("eqVisualModeButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    fadeFrom_ = colour(mode_);
    // Starts with the fade complete, so the first paint shows the mode's own colour; setMode
    // replays it from there.
    fade_ = new LitAnimation(this, 1.0);
    refreshTexts();
}

QString VisualModeButton::label(EqVisualMode mode) {
    switch (mode) {
        case EqVisualMode::full:
            return QStringLiteral("FULL");
        case EqVisualMode::eco:
            return QStringLiteral("CALM");
        case EqVisualMode::off:
            return QStringLiteral("VISION");
    }
    // Reached only by a value outside the three modes, which gets an empty label.
    return {};
}

QColor VisualModeButton::colour(EqVisualMode mode) {
    switch (mode) {
        case EqVisualMode::full:
            return kHeaderGold;
        case EqVisualMode::eco:
            return kCalmGreen;
        case EqVisualMode::off:
            return kIdleGrey;
    }
    return kIdleGrey;
}

void VisualModeButton::setMode(EqVisualMode mode) {
    if (mode == mode_) return;
    // The new colour fades in from the one shown now.
    fadeFrom_ = sound_lab::lerp(fadeFrom_, colour(mode_), fade_->progress());
    mode_ = mode;
    fade_->replay();
    refreshTexts();
    update();
}

void VisualModeButton::refreshTexts() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const QString tip = mode_ == EqVisualMode::full  ? t.wVisualsFull()
                        : mode_ == EqVisualMode::eco ? t.wVisualsCalm()
                                                     : t.wVisualsOff();
    setText(label(mode_));
    setToolTip(tip);
    // The accessible name is the short label here, and the longer explanation stays in the
    // tooltip.
    setAccessibleName(label(mode_));
}

bool VisualModeButton::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange) refreshTexts();
    return QAbstractButton::event(event);
}

void VisualModeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = beginScaledPaint(p, this);
    const QColor accent = sound_lab::lerp(fadeFrom_, colour(mode_), fade_->progress());
    // The box gets 1 or 0 and not the fade's progress, so its tint and border switch at once on
    // going to or from off, while the accent colour itself still fades.
    paintButtonBox(p, QRectF(QPointF(), size), accent, mode_ != EqVisualMode::off ? 1.0 : 0.0);
    static constexpr MaterialIcon kSparkle{"auto_awesome", MaterialIcon::Style::round};
    static constexpr MaterialIcon kLeaf{"eco", MaterialIcon::Style::round};
    static constexpr MaterialIcon kEyeOff{"visibility_off", MaterialIcon::Style::round};
    const MaterialIcon icon = mode_ == EqVisualMode::full  ? kSparkle
                              : mode_ == EqVisualMode::eco ? kLeaf
                                                           : kEyeOff;
    const double iconSide = 18;
    QFont font = labelFont(this, 11);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(label(mode_));
    // Centres icon, gap and text as one group: in a width of 120 with a text of 40, left is (120 -
    // 18 - 8 - 40) / 2 = 27 and the text starts at 53.
    const double left = (size.width() - iconSide - 8 - textWidth) / 2;
    MaterialIcons::paint(p, icon, QRectF(left, (size.height() - iconSide) / 2, iconSide, iconSide), accent);
    p.setFont(font);
    p.setPen(accent);
    p.drawText(QRectF(left + iconSide + 8, 0, textWidth + 2, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
               label(mode_));
}

// The label has to be in label_ before the body runs, because sizeHint measures it for the minimum
// width.
PresetModeButton::PresetModeButton(QString label, MaterialIcon icon, QWidget* parent)
    : QAbstractButton(parent), label_(std::move(label)), icon_(icon) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setText(label_);
    setAccessibleName(label_);
    setFixedHeight(48);
    setMinimumWidth(sizeHint().width());
    fade_ = new LitAnimation(this);
    refreshTooltip();
}

void PresetModeButton::setLabel(QString label) {
    if (label == label_) return;
    label_ = std::move(label);
    setText(label_);
    setAccessibleName(label_);
    // The label's width goes into sizeHint, so the layout has to be told to ask again.
    updateGeometry();
    update();
}

void PresetModeButton::setTooltips(QString showTooltip, QString hideTooltip) {
    showTooltip_ = std::move(showTooltip);
    hideTooltip_ = std::move(hideTooltip);
    refreshTooltip();
}

// A text given by the owner wins over the localised default, and an empty one falls back to it. An
// active button offers to hide the presets, an inactive one to show them.
void PresetModeButton::refreshTooltip() {
    const AppLocalizations& t = AppLocalizations::of(this);
    if (active_) {
        setToolTip(hideTooltip_.isEmpty() ? t.wHidePresets() : hideTooltip_);
    } else {
        setToolTip(showTooltip_.isEmpty() ? t.wShowPresets() : showTooltip_);
    }
}

bool PresetModeButton::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange) refreshTooltip();
    return QAbstractButton::event(event);
}

void PresetModeButton::setGlow(bool glow) {
    if (glow == glow_) return;
    glow_ = glow;
    update();
}

QSize PresetModeButton::sizeHint() const {
    const double text = QFontMetricsF(labelFont(this, 9)).horizontalAdvance(label_);
    // Leaves 14 on each side of the text but is never narrower than 56: a text of 40 gives 68, one
    // of 20 would give 48 and gets 56.
    return {int(std::max(56.0, text + 28)), 48};
}

void PresetModeButton::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    fade_->fadeTo(active ? 1.0 : 0.0);
    // Follows the change of active_, which decides between the show and the hide text.
    refreshTooltip();
    update();
}

void PresetModeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = beginScaledPaint(p, this);
    const double lit = fade_->progress();
    paintButtonBox(p, QRectF(QPointF(), size), kHeaderGold, lit);
    const QColor ink = sound_lab::lerp(kIdleGrey, kHeaderGold, lit);
    const double iconSide = 18;
    const QRectF iconBox((size.width() - iconSide) / 2, 7, iconSide, iconSide);
    // Painted before the icon so that the halo lies behind it.
    if (glow_)
        paintBlurredCircle(p, iconBox.center(), iconSide / 2,
                           headerColourWithAlpha(QColor(0x6A, 0xD7, 0xFF), 0.65), 10);
    // The icon turns white at once when active or glowing, while the label's ink follows the fade
    // and ignores the glow.
    MaterialIcons::paint(p, icon_, iconBox, active_ || glow_ ? QColor(Qt::white) : kIdleGrey);
    p.setFont(labelFont(this, 9));
    p.setPen(ink);
    p.drawText(QRectF(0, 28, size.width(), 14), Qt::AlignCenter, label_);
}

}  // namespace torvelina
