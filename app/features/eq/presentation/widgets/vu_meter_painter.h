#pragma once
// One bar meter of the sound lab: a dark well with a rim glow, a fluid column whose colours are
// laid over the meter's whole height (green low, amber, red only at the top), a surface line,
// a falling peak line and a glass band; a halo and the glows brighten with the level and flash.

#include <QPainter>
#include <QSizeF>

namespace torvelina {

struct VuMeterLook {
    double level = 0.0;  // 0..1, linear in height
    double peak = 0.0;
    double flash = 0.0;
    bool operator==(const VuMeterLook&) const = default;
};

void paintVuMeter(QPainter& painter, QSizeF size, const VuMeterLook& look);

}  // namespace torvelina
