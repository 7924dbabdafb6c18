#pragma once
// The EQ studio's colours and its figure font.

#include <QColor>
#include <QFont>

namespace torvelina::smart_eq::studio {

inline constexpr QColor kGold(0xD4, 0xAF, 0x37);
inline constexpr QColor kUnlitFrame(0x2C, 0x30, 0x37);
inline constexpr QColor kUnlitFill(0x17, 0x1A, 0x20);
inline constexpr QColor kUnlitText(0xA3, 0xA8, 0xB1);
inline constexpr QColor kDimText(0x6B, 0x70, 0x78);
inline constexpr QColor kCyan(0x42, 0xC9, 0xD6);
inline constexpr QColor kBlue(0x3E, 0x7B, 0xFF);
inline constexpr QColor kPurple(0xB9, 0x8B, 0xFF);
inline constexpr QColor kHeartRed(0xD3, 0x2F, 0x2F);
inline constexpr QColor kReverbAccent(0x8F, 0xA6, 0xC9);
inline constexpr QColor kAmber(0xFF, 0xB3, 0x47);

// `color` with its alpha set to `opacity` (0..1).
inline QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// `a` moved `t` (0..1) of the way to `b`, alpha included.
inline QColor mixColor(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// A bold or regular face of `points` size whose digits all take the same width, so changing
// numbers do not move what follows them.
QFont figureFont(double points, bool bold);

}  // namespace torvelina::smart_eq::studio
