#pragma once
// The glow of a horizontal pill (a bar with round ends), blurred once and then drawn at any
// length. The blur of two round caps and one middle column is rendered as a white mask when the
// thickness, the blur or the pixel ratio is new, and tinted when the colour is new; a paint only
// lays the caps and stretches the middle column between them. A bar that breathes or glides
// repaints every frame, and none of those frames blurs anything.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace torvelina::radio {

class PillGlow {
public:
    // `blurRadius` as a shadow's blur is given: the Gaussian's sigma is 0.577 of it plus half a pixel.
    explicit PillGlow(double blurRadius);

    // The glow of `pill` (its height is the bar's thickness) in `colour`, its alpha included.
    void paint(QPainter& painter, const QRectF& pill, const QColor& colour);
    // How far beyond the pill the glow is drawn, in logical pixels.
    double reach() const;

    // How many masks were blurred and tinted so far.
    int masksBlurred() const { return masksBlurred_; }
    int masksTinted() const { return masksTinted_; }

private:
    void prepare(double thickness, double ratio, const QColor& colour);

    double sigma_;
    double thickness_ = -1;
    double ratio_ = 0;
    int margin_ = 0;     // device pixels around the pill in the mask
    int thicknessPx_ = 0;
    QImage mask_;        // white, alpha only
    QColor tintColour_;
    QPixmap tinted_;
    int masksBlurred_ = 0;
    int masksTinted_ = 0;
};

}  // namespace torvelina::radio
