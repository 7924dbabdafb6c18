/*
 * Lays out the stereo meter between two strips that the rail paints itself, and hands it new bars
 * only when they differ from the last ones.
 */
#include "app/features/smart_eq/presentation/pages/studio_meter_rail.h"

#include "app/features/eq/presentation/widgets/sound_lab_vu_meter.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"

#include <QPainter>
#include <QVBoxLayout>

namespace torvelina::smart_eq {

namespace {

constexpr int kSignHeight = 24;
constexpr int kCaptionHeight = 22;

}  // namespace

StudioMeterRail::StudioMeterRail(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("studioMeterRail"));
    setFixedWidth(kWidth);
    // Mouse events pass through to whatever lies beneath, as the rail only displays.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(this);
    // The top and bottom margins reserve the strips where paintEvent draws the sign and the
    // caption, so the meter does not cover them.
    column->setContentsMargins(2, kSignHeight, 2, kCaptionHeight);
    column->setSpacing(0);
    meter_ = new SoundLabStereoVuMeter(this);
    column->addWidget(meter_, 1);
}

void StudioMeterRail::setBars(const MeterBars& bars) {
    if (bars == bars_) return;
    bars_ = bars;
    meter_->setLevels(bars.leftLevel, bars.rightLevel, bars.leftPeak, bars.rightPeak);
}

void StudioMeterRail::paintEvent(QPaintEvent* /*event*/) {
    // Only the sign and the caption: drawn when the rail is laid out, never on a tick.
    QPainter p(this);
    const QColor sign = studio::withOpacity(studio::kCyan, 0.85);
    constexpr int kBarHeights[] = {6, 10, 4, 8};
    // Centres four 3 pixel bars with 1 pixel gaps, 15 in all: at a width of 26 they start at x =
    // 5. They share a baseline at y = 17.
    const int left = (width() - 4 * 3 - 3 * 1) / 2;
    for (int i = 0; i < 4; ++i) p.fillRect(QRect(left + i * 4, 17 - kBarHeights[i], 3, kBarHeights[i]), sign);
    p.setPen(QColor(studio::kUnlitText));
    p.setFont(studio::figureFont(7, true));
    p.drawText(QRectF(0, height() - kCaptionHeight, width(), kCaptionHeight - 2), Qt::AlignCenter,
               QStringLiteral("L·R"));
}

}  // namespace torvelina::smart_eq
