/*
 * Draws the letter badge from nothing but a name, a box and a skin: the name gives a hue and
 * initials, and the skin's surface decides between the deep and the pale colours. The static
 * paint() does all the drawing, and the widget's paintEvent calls it with its own rectangle.
 * Nothing is cached, so a change of name needs only a repaint.
 */
#include "app/features/radio/presentation/widgets/station_letter_badge.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>

namespace torvelina::radio {

namespace {

constexpr double kBadgeRadius = 6;
constexpr double kBadgeTextShare = 0.38;
constexpr double kBadgeFallbackTextSize = 14;

// Undoes the sRGB curve of one channel in 0..1: 0.5 becomes about 0.21.
double linearChannel(double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

bool startsWithLetter(const QString& word) { return !word.isEmpty() && word.front().isLetter(); }

}  // namespace

// "ab" folds to 97 x 31 + 98 = 3105, and 3105 mod 360 is 225. Masking at each step keeps h within
// 31 bits, so the 64-bit product cannot overflow; an empty name gives 0.
double stationHue(const QString& name) {
    std::uint64_t h = 0;
    for (const QChar c : name.toLower()) h = (h * 31 + c.unicode()) & 0x7FFFFFFFu;
    return double(h % 360);
}

QString stationInitials(const QString& name) {
    static const QRegularExpression bracketed(QStringLiteral("\\[[^\\]]*\\]"));
    static const QRegularExpression parenthesised(QStringLiteral("\\([^)]*\\)"));
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QString text = name;
    // A space rather than nothing, so that the words on either side of a removed part do not run
    // together.
    text.replace(bracketed, QStringLiteral(" "));
    text.replace(parenthesised, QStringLiteral(" "));
    QStringList words = text.split(separators, Qt::SkipEmptyParts);
    if (words.isEmpty()) return {};
    QStringList lettered;
    for (const QString& word : words)
        if (startsWithLetter(word)) lettered << word;
    // "101 Jazz" keeps only "Jazz" and gives "JA", while "101.5" has no lettered word, keeps "101"
    // and "5", and gives "15".
    if (!lettered.isEmpty()) words = lettered;
    if (words.size() == 1) return words.front().left(2).toUpper();
    return (words[0].left(1) + words[1].left(1)).toUpper();
}

double relativeLuminance(const QColor& colour) {
    return 0.2126 * linearChannel(colour.redF()) + 0.7152 * linearChannel(colour.greenF()) +
           0.0722 * linearChannel(colour.blueF());
}

// The hue must lie in 0..360, as fromHslF takes 0..1. Luminance is linear, so a mid grey with
// channels of 0.5 has only about 0.21 and counts as dark.
StationBadgeColours stationBadgeColours(double hue, const QColor& surface) {
    const double h = hue / 360.0;
    if (relativeLuminance(surface) < 0.5) return {QColor::fromHslF(h, 0.24, 0.22), QColor::fromHslF(h, 0.30, 0.40)};
    return {QColor::fromHslF(h, 0.30, 0.86), QColor::fromHslF(h, 0.34, 0.62)};
}

StationLetterBadge::StationLetterBadge(QWidget* parent) : QWidget(parent) {}

void StationLetterBadge::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    update();
}

void StationLetterBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(rect()), name_, SkinScope::of(this));
}

void StationLetterBadge::paint(QPainter& p, const QRectF& box, const QString& name, const PlayerSkin& skin) {
    // The painter belongs to the caller, so its pen, font and hints are put back at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const StationBadgeColours colours = stationBadgeColours(stationHue(name), skin.surface);
    // Half a unit inwards, so the 1 wide frame line falls wholly inside the box instead of being
    // cut at its edge.
    const QRectF frame = box.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath square;
    square.addRoundedRect(frame, kBadgeRadius, kBadgeRadius);
    p.fillPath(square, colours.fill);
    p.setPen(QPen(colours.frame, 1));
    p.drawPath(square);
    const double side = std::min(box.width(), box.height());
    // A box side of 46 gives 17.48, rounded to a 17 pixel font; an empty or non-finite box falls
    // back to 14.
    const double textSize = std::isfinite(side) && side > 0 ? kBadgeTextShare * side : kBadgeFallbackTextSize;
    const QString initials = stationInitials(name);
    if (initials.isEmpty()) {
        const QRectF icon(box.center().x() - textSize / 2, box.center().y() - textSize / 2, textSize, textSize);
        MaterialIcons::paint(p, icons::radioOutlined, icon, skin.accent);
    } else {
        QFont font(skin.titleFont);
        // Qt wants a pixel size above 0, and a tiny box would round to 0.
        font.setPixelSize(std::max(1, int(std::lround(textSize))));
        font.setWeight(QFont::ExtraBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        p.setFont(font);
        p.setPen(skin.textPrimary);
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, initials);
    }
    p.restore();
}

}  // namespace torvelina::radio
