/*
 * Converts colours to and from six-digit codes and hue, saturation and value, and decides when a
 * picker takes over a colour from outside. Going through 8-bit channels loses detail, such as the
 * hue of a grey, so PickerHsv keeps its own HsvColor and compares colours only after toColor.
 */
#include "app/features/player/domain/accent_color.h"

#include <algorithm>
#include <cmath>

namespace torvelina::player {

namespace {

int accentChannelStep(double fraction) { return int(std::lround(std::clamp(fraction, 0.0, 1.0) * 255.0)); }

}  // namespace

QString hexOfColor(const QColor& color) {
    // The mask drops alpha, and padding to six digits keeps leading zeros: red 0, green 10, blue
    // 11 gives "000A0B".
    return QStringLiteral("%1").arg(quint32(color.rgb()) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<QColor> colorFromHex(const QString& text) {
    QString code = text;
    // Removed before trimming, so the blank in "# ff8800" becomes a leading one and goes too; a
    // blank between digits still fails.
    code.remove(QLatin1Char('#'));
    code = code.trimmed();
    // Only digits: a signed text would read as a number too, and "-00001" would give white.
    if (code.size() != 6) return std::nullopt;
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        const bool digit = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!digit) return std::nullopt;
    }
    const uint rgb = code.toUInt(nullptr, 16);
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

// Letters that are not hexadecimal digits stay in, and colorFromHex rejects them. The cut comes
// last, so "#ff 88001" gives "FF8800".
QString cleanAccentCode(const QString& typed) {
    QString code;
    for (const QChar c : typed) {
        if (c != QLatin1Char('#') && !c.isSpace()) code.append(c);
    }
    return code.left(6).toUpper();
}

HsvColor HsvColor::fromColor(const QColor& color) {
    const double r = color.red() / 255.0;
    const double g = color.green() / 255.0;
    const double b = color.blue() / 255.0;
    const double largest = std::max({r, g, b});
    const double smallest = std::min({r, g, b});
    const double spread = largest - smallest;
    HsvColor out;
    out.alpha = color.alpha() / 255.0;
    out.value = largest;
    out.saturation = largest == 0 ? 0 : spread / largest;
    // Greys leave here, before the divisions by spread.
    if (spread == 0) return out;
    double hue = 0;
    if (largest == r)
        hue = 60.0 * std::fmod((g - b) / spread, 6.0);
    else if (largest == g)
        hue = 60.0 * ((b - r) / spread + 2.0);
    else
        hue = 60.0 * ((r - g) / spread + 4.0);
    // Happens when red is largest and blue exceeds green: 255, 0, 128 gives about -30, which
    // becomes 330.
    if (hue < 0) hue += 360.0;
    out.hue = hue;
    return out;
}

QColor HsvColor::toColor() const {
    const double chroma = value * saturation;
    // Hue 360 wraps to 0 and negative hues count as 0, so h stays below 6. Hue 90 gives h 1.5 and
    // x half of chroma: at full saturation and value, 128, 255, 0.
    const double h = std::fmod(std::max(hue, 0.0), 360.0) / 60.0;
    const double x = chroma * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    switch (int(h)) {
        case 0:
            r = chroma, g = x;
            break;
        case 1:
            r = x, g = chroma;
            break;
        case 2:
            g = chroma, b = x;
            break;
        case 3:
            g = x, b = chroma;
            break;
        case 4:
            r = x, b = chroma;
            break;
        default:
            r = chroma, b = x;
            break;
    }
    const double m = value - chroma;
    return QColor(accentChannelStep(r + m), accentChannelStep(g + m), accentChannelStep(b + m),
                  accentChannelStep(alpha));
}

bool PickerHsv::give(const QColor& color) {
    if (color == given_) return false;
    // Recorded even when the picker is not re-seeded. With hue 200 at saturation 0 and value 1,
    // the echoed white equals toColor, so hue 200 survives.
    given_ = color;
    if (color == hsv_.toColor()) return false;
    hsv_ = HsvColor::fromColor(color);
    return true;
}

}  // namespace torvelina::player
