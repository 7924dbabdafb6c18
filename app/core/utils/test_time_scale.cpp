#include "app/core/utils/test_time_scale.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace torvelina {

double testTimeScale() {
    const QByteArray text = qgetenv(kTestTimeScaleVariable);
    if (text.isEmpty()) return 1.0;
    bool ok = false;
    const double scale = text.toDouble(&ok);
    if (!ok || !std::isfinite(scale) || scale <= 1.0) return 1.0;
    return std::min(scale, 10'000.0);
}

std::chrono::milliseconds scaledByTestTime(std::chrono::milliseconds interval) {
    const auto scaled = std::llround(double(interval.count()) / testTimeScale());
    return std::chrono::milliseconds(std::max<long long>(1, scaled));
}

}  // namespace torvelina
