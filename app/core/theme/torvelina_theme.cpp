/*
 * Builds the dark look of the interface from one set of colours and text styles, in two forms: a
 * palette for Qt's own drawing and a style sheet for widgets. The theme is filled first, and the
 * sheet is then generated from its text styles at a given text scale. The same styles can also
 * yield fonts for code that paints its own text. Small helpers turn colours, sizes and styles into
 * style sheet text, so rounding and alpha are handled in one place.
 */
#include "app/core/theme/torvelina_theme.h"

#include <cmath>

namespace torvelina {

namespace {

// Writes the alpha as a number from 0 to 255, the range used here for style sheets, with `opacity`
// multiplied into the colour's own alpha. Opaque white at 0.2 becomes "rgba(255, 255, 255, 51)".
QString rgba(QRgb rgb, double opacity = 1.0) {
    const QColor c = QColor::fromRgba(rgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(std::lround(c.alphaF() * opacity * 255.0));
}

// Rounds to whole pixels, halves away from zero: 14 at scale 1.25 is 17.5 and becomes "18px".
QString px(double value, double scale) {
    return QString::number(std::lround(value * scale)) + QStringLiteral("px");
}

// fromRgba() keeps the alpha byte, which the QColor constructor taking a QRgb would ignore.
// Colours passed here therefore need their alpha set, as in 0xFFFFFFFF.
TextStyle style(const char* family, double size, QFont::Weight weight, QRgb color) {
    return TextStyle{QString::fromLatin1(family), size, weight, QColor::fromRgba(color)};
}

// Gives declarations without a selector or braces, ready to go inside a rule. Family and size are
// filled in one call, then the weight as the enum's number and the colour.
QString fontRule(const TextStyle& s, double scale) {
    return QStringLiteral("font-family: \"%1\"; font-size: %2; font-weight: %3; color: %4;")
        .arg(s.family, px(s.pixelSize, scale))
        .arg(int(s.weight))
        .arg(rgba(s.color.rgba()));
}

}  // namespace

// Rounds the same way as px(), so text painted with this font matches the size in the style sheet
// for the same scale. The colour is not part of a QFont, so a painter has to set it separately.
QFont TextStyle::font(double textScale) const {
    QFont f(family);
    // Qt refuses a pixel size below 1, which a tiny scale could otherwise produce.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize * textScale))));
    f.setWeight(weight);
    return f;
}

ThemeData TorvelinaTheme::darkTheme() {
    using C = TorvelinaColors;
    ThemeData t;
    const QColor white(Qt::white);
    // A reference, so the calls below change the palette inside the returned theme rather than a
    // copy.
    QPalette& p = t.palette;
    p.setColor(QPalette::Window, QColor::fromRgba(C::page));
    p.setColor(QPalette::Base, QColor::fromRgba(C::page));
    p.setColor(QPalette::AlternateBase, QColor::fromRgba(C::background));
    p.setColor(QPalette::WindowText, white);
    p.setColor(QPalette::Text, white);
    p.setColor(QPalette::BrightText, white);
    p.setColor(QPalette::Button, QColor::fromRgba(C::gold));
    p.setColor(QPalette::ButtonText, QColor::fromRgba(C::onAccent));
    p.setColor(QPalette::Highlight, QColor::fromRgba(C::gold));
    p.setColor(QPalette::HighlightedText, QColor::fromRgba(C::onAccent));
    p.setColor(QPalette::Link, QColor::fromRgba(C::gold));
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(C::hint));
    p.setColor(QPalette::ToolTipBase, QColor::fromRgba(C::background));
    p.setColor(QPalette::ToolTipText, white);
    p.setColor(QPalette::Light, QColor::fromRgba(C::tertiary));
    p.setColor(QPalette::Mid, QColor::fromRgba(C::darkTrack));
    p.setColor(QPalette::Dark, QColor::fromRgba(C::saddleBrown));
    p.setColor(QPalette::Shadow, Qt::black);
    // Setting a colour without a group, as above, sets it for all groups, including Disabled.
    // These three calls must therefore come last, or the general ones would overwrite them.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor::fromRgba(C::hint));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor::fromRgba(C::hint));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor::fromRgba(C::hint));

    // Sizes are pixels before scaling; font() and styleSheet() apply the scale when they are
    // called, so it is not stored here.
    t.displayLarge = style("Cinzel", 36, QFont::Bold, C::gold);
    t.displayMedium = style("Cinzel", 28, QFont::Bold, C::gold);
    t.displaySmall = style("Cinzel", 22, QFont::Bold, C::gold);
    t.bodyLarge = style("Montserrat", 16, QFont::Normal, 0xFFFFFFFF);
    t.bodyMedium = style("Montserrat", 14, QFont::Normal, 0xFFFFFFFF);
    t.bodySmall = style("Montserrat", 12, QFont::Normal, C::secondaryText);
    t.labelLarge = style("Montserrat", 16, QFont::Bold, C::onAccent);
    t.labelMedium = style("Montserrat", 14, QFont::DemiBold, C::onAccent);
    t.labelSmall = style("Montserrat", 12, QFont::DemiBold, C::secondaryText);
    // A copy, so it has to follow the assignment of displaySmall and does not track later changes
    // to it.
    t.titleStyle = t.displaySmall;
    return t;
}

// `s` scales only the font sizes; paddings, radii and borders stay fixed. A button's minimum
// height of 24px plus 8px of padding above and below makes 40px, which the 20px radius rounds into
// a pill. The slider handle's margin of -6px lets its 16px height stand out on both sides of the
// 4px groove.
QString ThemeData::styleSheet(double s) const {
    using C = TorvelinaColors;
    QString css;
    // Must stay first: type selectors such as QWidget and QPushButton weigh the same, so the later
    // rule wins. It gives every widget bodyMedium and a transparent background unless a rule below
    // says otherwise, which is why bodyMedium has no label rule of its own.
    css += QStringLiteral("QWidget { %1 background: transparent; }\n").arg(fontRule(bodyMedium, s));
    // These selectors match a dynamic property on the label. Qt evaluates them when the widget is
    // polished, so changing textStyle afterwards needs the style applied again before it shows.
    // displayLarge is 36, so a scale of 1.5 gives 54px.
    css += QStringLiteral("QLabel[textStyle=\"displayLarge\"] { %1 }\n").arg(fontRule(displayLarge, s));
    css += QStringLiteral("QLabel[textStyle=\"displayMedium\"] { %1 }\n").arg(fontRule(displayMedium, s));
    // Labels marked "title" take their look from displaySmall here, not from titleStyle.
    css += QStringLiteral("QLabel[textStyle=\"displaySmall\"], QLabel[textStyle=\"title\"] { %1 }\n")
               .arg(fontRule(displaySmall, s));
    css += QStringLiteral("QLabel[textStyle=\"bodyLarge\"] { %1 }\n").arg(fontRule(bodyLarge, s));
    css += QStringLiteral("QLabel[textStyle=\"bodySmall\"] { %1 }\n").arg(fontRule(bodySmall, s));
    css += QStringLiteral("QLabel[textStyle=\"labelSmall\"] { %1 }\n").arg(fontRule(labelSmall, s));
    // Filled, text and outlined buttons.
    css +=
        QStringLiteral(
            "QPushButton { %1 background: %2; color: %3; border: none; border-radius: 20px; padding: 8px "
            "20px; min-height: 24px; }\n"
            "QPushButton:pressed { background: %4; }\n"
            "QPushButton:disabled { background: %5; color: %6; }\n"
            "QPushButton[buttonStyle=\"text\"] { background: transparent; color: %2; padding: 8px 12px; }\n"
            "QPushButton[buttonStyle=\"outlined\"] { background: transparent; color: %2; border: 2px solid "
            "%2; }\n")
            .arg(fontRule(labelMedium, s), rgba(C::gold), rgba(C::onAccent), rgba(C::tertiary),
                 rgba(C::darkTrack), rgba(C::hint));
    // Sets no font, so tool buttons keep the one from the QWidget rule.
    css += QStringLiteral("QToolButton { color: %1; background: transparent; border: none; }\n")
               .arg(rgba(C::gold));
    // Cards.
    css += QStringLiteral(
               "QFrame[card=\"true\"] { background: %1; border: 1px solid %2; border-radius: 16px; }\n")
               .arg(rgba(0xFFFFFFFF, 0.1), rgba(C::gold, 0.2));
    // Text fields.
    css += QStringLiteral(
               "QLineEdit, QTextEdit, QPlainTextEdit { background: %1; border: 1.5px solid %2; "
               "border-radius: 12px;"
               " padding: 6px 10px; color: white; selection-background-color: %3; }\n"
               "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border: 2px solid %3; }\n"
               "QLineEdit[error=\"true\"] { border: 2px solid %4; }\n")
               .arg(rgba(0xFFFFFFFF, 0.1), rgba(C::saddleBrown, 0.5), rgba(C::gold), rgba(C::error));
    // Dialogs and sheets.
    css += QStringLiteral(
               "QFrame[surface=\"dialog\"] { background: %1; border: 2px solid %2; border-radius: 20px; }\n")
               .arg(rgba(C::page), rgba(C::gold));
    // With no bottom border and only the top corners rounded, the sheet can sit flush against the
    // lower edge of its area.
    css += QStringLiteral(
               "QFrame[surface=\"sheet\"] { background: %1; border: 2px solid %2; border-bottom: none;"
               " border-top-left-radius: 24px; border-top-right-radius: 24px; }\n")
               .arg(rgba(C::page), rgba(C::gold));
    // Dividers.
    css +=
        QStringLiteral(
            "QFrame[divider=\"true\"] { background: %1; border: none; min-height: 1px; max-height: 1px; }\n")
            .arg(rgba(0xFFFFFFFF, 0.2));
    // Check boxes and switches.
    css += QStringLiteral(
               "QCheckBox::indicator { width: 16px; height: 16px; border-radius: 3px; background: %1; }\n"
               "QCheckBox::indicator:checked { background: %2; }\n")
               .arg(rgba(C::darkTrack), rgba(C::gold));
    // Standard sliders (the application's own slider paints itself).
    css += QStringLiteral(
               "QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }\n"
               "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }\n"
               "QSlider::handle:horizontal { background: %2; width: 16px; height: 16px; margin: -6px 0; "
               "border-radius: 8px; }\n")
               .arg(rgba(C::darkTrack), rgba(C::gold));
    // Progress indicators.
    css += QStringLiteral(
               "QProgressBar { background: %1; border: none; border-radius: 2px; max-height: 4px; }\n"
               "QProgressBar::chunk { background: %2; border-radius: 2px; }\n")
               .arg(rgba(C::darkTrack), rgba(C::gold));
    css += QStringLiteral("QToolTip { background: %1; color: white; border: 1px solid %2; }\n")
               .arg(rgba(C::background), rgba(C::gold));
    // Zero-sized add-line and sub-line remove the arrow buttons, and the 24px minimum keeps the
    // handle easy to grab in long content.
    css += QStringLiteral(
               "QScrollBar:vertical { background: transparent; width: 8px; }\n"
               "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 24px; }\n"
               "QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }\n")
               .arg(rgba(C::darkTrack));
    return css;
}

}  // namespace torvelina
