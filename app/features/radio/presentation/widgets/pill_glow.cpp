#include "app/features/radio/presentation/widgets/pill_glow.h"

#include "app/core/utils/gaussian_blur.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torvelina::radio {

PillGlow::PillGlow(double blurRadius) : sigma_(blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0) {}

double PillGlow::reach() const { return std::ceil(3.0 * sigma_); }

void PillGlow::prepare(double thickness, double ratio, const QColor& colour) {
    if (thickness != thickness_ || ratio != ratio_ || mask_.isNull()) {
        thickness_ = thickness;
        ratio_ = ratio;
        thicknessPx_ = std::max(1, int(std::lround(thickness * ratio)));
        margin_ = int(std::ceil(3.0 * sigma_ * ratio));
        // Two caps of the pill's thickness each and one column between them.
        const int pillWidth = 2 * thicknessPx_ + 1;
        QImage pill(pillWidth + 2 * margin_, thicknessPx_ + 2 * margin_, QImage::Format_ARGB32_Premultiplied);
        pill.fill(Qt::transparent);
        {
            QPainter p(&pill);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            const double radius = thicknessPx_ / 2.0;
            p.drawRoundedRect(QRectF(margin_, margin_, pillWidth, thicknessPx_), radius, radius);
        }
        mask_ = gaussianBlur(pill, sigma_ * ratio, BlurEdges::transparent);
        ++masksBlurred_;
        tinted_ = QPixmap();
    }
    if (tinted_.isNull() || colour != tintColour_) {
        tintColour_ = colour;
        QImage tinted = mask_;
        {
            QPainter p(&tinted);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(tinted.rect(), colour);
        }
        tinted_ = QPixmap::fromImage(std::move(tinted));
        ++masksTinted_;
    }
}

void PillGlow::paint(QPainter& painter, const QRectF& pill, const QColor& colour) {
    if (colour.alpha() == 0 || pill.width() <= 0 || pill.height() <= 0 || sigma_ <= 0) return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    prepare(pill.height(), ratio, colour);
    // Mask pixels to logical ones; the mask's rows span the pill's height and the margins.
    const double toLogical = 1.0 / ratio;
    const double margin = margin_ * toLogical;
    // The pieces meet on whole device pixels: two pieces sharing a pixel would both blend into it
    // and draw a seam.
    const auto snapped = [ratio](double x) { return std::round(x * ratio) / ratio; };
    const double bandLeft = snapped(pill.left() - margin);
    const double bandRight = std::max(bandLeft, snapped(pill.right() + margin));
    const double top = pill.top() - margin;
    const double height = pill.height() + 2 * margin;
    const int rows = tinted_.height();
    const int capPx = margin_ + thicknessPx_;
    const double cap = capPx * toLogical;
    if (bandRight - bandLeft >= 2 * cap) {
        // Both caps whole, the middle column stretched between them.
        painter.drawPixmap(QRectF(bandLeft, top, cap, height), tinted_, QRectF(0, 0, capPx, rows));
        if (bandRight - bandLeft > 2 * cap)
            painter.drawPixmap(QRectF(bandLeft + cap, top, bandRight - bandLeft - 2 * cap, height), tinted_,
                               QRectF(capPx, 0, 1, rows));
        painter.drawPixmap(QRectF(bandRight - cap, top, cap, height), tinted_,
                           QRectF(tinted_.width() - capPx, 0, capPx, rows));
    } else {
        // Shorter than its two caps: the outer part of each cap, meeting in the middle.
        const double middle = snapped((bandLeft + bandRight) / 2.0);
        const double leftPx = std::round((middle - bandLeft) * ratio);
        const double rightPx = std::round((bandRight - middle) * ratio);
        painter.drawPixmap(QRectF(bandLeft, top, middle - bandLeft, height), tinted_, QRectF(0, 0, leftPx, rows));
        painter.drawPixmap(QRectF(middle, top, bandRight - middle, height), tinted_,
                           QRectF(tinted_.width() - rightPx, 0, rightPx, rows));
    }
}

}  // namespace torvelina::radio
