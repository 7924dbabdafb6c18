#pragma once
// Accent colours as the pickers and the code field see them: the six-digit code of a colour,
// a code read back, and hue, saturation and brightness (the hexcone model) whose every value
// is an 8-bit colour.

#include <QColor>
#include <QString>

#include <optional>

namespace torvelina::player {

// "RRGGBB" in capitals, alpha left out.
QString hexOfColor(const QColor& color);
// An opaque colour from exactly six hexadecimal digits; "#" anywhere and blanks around them
// are ignored. A sign, fewer or more digits give none.
std::optional<QColor> colorFromHex(const QString& text);
// What the code field keeps of typed or pasted text: "#" and blanks dropped, then at most six
// characters, in capitals.
QString cleanAccentCode(const QString& typed);

struct HsvColor {
    double alpha = 1;
    double hue = 0;         // degrees, 0 to below 360
    double saturation = 0;  // 0 to 1
    double value = 0;       // 0 to 1

    // Hue 0 and saturation 0 for greys.
    static HsvColor fromColor(const QColor& color);
    // Each channel to the nearest of its 256 steps.
    QColor toColor() const;

    bool operator==(const HsvColor&) const = default;
};

// A picker's colour being edited. A colour handed in from outside re-seeds it only when it
// differs both from the last one handed in and from the picker's own colour, so the echo of the
// picker's own change keeps a hue chosen at zero saturation.
class PickerHsv {
public:
    explicit PickerHsv(const QColor& given) : given_(given), hsv_(HsvColor::fromColor(given)) {}

    const HsvColor& hsv() const { return hsv_; }
    void set(const HsvColor& hsv) { hsv_ = hsv; }
    // True when it re-seeded.
    bool give(const QColor& color);

private:
    QColor given_;
    HsvColor hsv_;
};

}  // namespace torvelina::player
