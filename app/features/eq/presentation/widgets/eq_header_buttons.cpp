#include "app/features/eq/presentation/widgets/eq_header_buttons.h"

#include "app/core/skins/skin_scope.h"
#include "app/l10n/app_localizations.h"

#include <QPainter>
#include <QPainterPath>

namespace torvelina {

namespace {

constexpr QColor kGold(0xD4, 0xAF, 0x37);
constexpr QColor kCalmGreen(0x4C, 0xD9, 0x7B);
constexpr QColor kIdleGrey(0x74, 0x79, 0x84);
constexpr QColor kDarkFill(0x16, 0x18, 0x1D);
constexpr QColor kGreyBorder(0x3A, 0x3E, 0x46);

QColor headerColourWithAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

// The rounded box both header buttons are drawn in: tinted with the accent and bordered in it
// while lit, dark with a grey border otherwise.
void paintButtonBox(QPainter& p, const QRectF& area, const QColor& accent, bool lit) {
    QPainterPath box;
    box.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(box, kDarkFill);
    if (lit) p.fillPath(box, headerColourWithAlpha(accent, 0.12));
    p.setPen(QPen(lit ? headerColourWithAlpha(accent, 0.72) : kGreyBorder, 1));
    p.drawPath(box);
}

QFont labelFont(const QWidget* widget, int pixels) {
    QFont font(SkinScope::of(widget).bodyFont);
    font.setPixelSize(pixels);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return font;
}

}  // namespace

VisualModeButton::VisualModeButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("eqVisualModeButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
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
    return {};
}

QColor VisualModeButton::colour(EqVisualMode mode) {
    switch (mode) {
        case EqVisualMode::full:
            return kGold;
        case EqVisualMode::eco:
            return kCalmGreen;
        case EqVisualMode::off:
            return kIdleGrey;
    }
    return kIdleGrey;
}

void VisualModeButton::setMode(EqVisualMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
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
    setAccessibleName(label(mode_));
}

bool VisualModeButton::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange) refreshTexts();
    return QAbstractButton::event(event);
}

void VisualModeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = colour(mode_);
    paintButtonBox(p, rect(), accent, mode_ != EqVisualMode::off);
    static constexpr MaterialIcon kSparkle{"auto_awesome", MaterialIcon::Style::round};
    static constexpr MaterialIcon kLeaf{"eco", MaterialIcon::Style::round};
    static constexpr MaterialIcon kEyeOff{"visibility_off", MaterialIcon::Style::round};
    const MaterialIcon icon = mode_ == EqVisualMode::full  ? kSparkle
                              : mode_ == EqVisualMode::eco ? kLeaf
                                                           : kEyeOff;
    const double iconSide = 18;
    QFont font = labelFont(this, 11);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(label(mode_));
    const double left = (width() - iconSide - 8 - textWidth) / 2;
    MaterialIcons::paint(p, icon, QRectF(left, (height() - iconSide) / 2, iconSide, iconSide), accent);
    p.setFont(font);
    p.setPen(accent);
    p.drawText(QRectF(left + iconSide + 8, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft,
               label(mode_));
}

PresetModeButton::PresetModeButton(QString label, MaterialIcon icon, QWidget* parent)
    : QAbstractButton(parent), label_(std::move(label)), icon_(icon) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setText(label_);
    setAccessibleName(label_);
    setFixedHeight(48);
    setMinimumWidth(sizeHint().width());
}

QSize PresetModeButton::sizeHint() const {
    const double text = QFontMetricsF(labelFont(this, 9)).horizontalAdvance(label_);
    return {int(std::max(56.0, text + 28)), 48};
}

void PresetModeButton::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    update();
}

void PresetModeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintButtonBox(p, rect(), kGold, active_);
    const QColor ink = active_ ? kGold : kIdleGrey;
    const double iconSide = 18;
    MaterialIcons::paint(p, icon_, QRectF((width() - iconSide) / 2, 7, iconSide, iconSide),
                         active_ ? QColor(Qt::white) : kIdleGrey);
    p.setFont(labelFont(this, 9));
    p.setPen(ink);
    p.drawText(QRectF(0, 28, width(), 14), Qt::AlignCenter, label_);
}

}  // namespace torvelina
