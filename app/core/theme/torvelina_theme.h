#pragma once
// The application's one theme: a palette, the text styles and one style sheet for the standard
// controls, all built from the same colour values. Sizes are logical pixels at text scale 1.0.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

namespace torvelina {

struct TextStyle {
    QString family;
    double pixelSize = 14;
    QFont::Weight weight = QFont::Normal;
    QColor color;

    // The font at the given text scale (the root view's clamped scale).
    QFont font(double textScale = 1.0) const;
    bool operator==(const TextStyle&) const = default;
};

struct TorvelinaColors {
    static constexpr QRgb gold = 0xFFDAA520;
    static constexpr QRgb saddleBrown = 0xFF8B4513;
    static constexpr QRgb page = 0xFF0A0A0A;
    static constexpr QRgb background = 0xFF121212;
    static constexpr QRgb tertiary = 0xFFFF8C00;
    static constexpr QRgb error = 0xFFD32F2F;
    static constexpr QRgb darkTrack = 0xFF5A2D0C;
    static constexpr QRgb secondaryText = 0xFFB8B8B8;
    static constexpr QRgb hint = 0xFF7A7A7A;
    static constexpr QRgb onAccent = 0xFF0A0A0A;
};

struct ThemeData {
    QPalette palette;

    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;
    // App bars and dialogs.
    TextStyle titleStyle;

    // How long a change of theme takes to blend in.
    int changeAnimationMs = 200;

    // The style sheet of the standard controls at a text scale.
    QString styleSheet(double textScale = 1.0) const;
};

class TorvelinaTheme {
public:
    TorvelinaTheme() = delete;
    // Built anew on every call.
    static ThemeData darkTheme();
};

}  // namespace torvelina
