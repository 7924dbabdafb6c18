/*
 * Reads the speed-up factor from the environment and fits a countdown's tick to it, leaving the
 * tick unchanged at normal speed.
 */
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

CountdownTick countdownTickAtTestTime(std::chrono::milliseconds tick) {
    const double scale = testTimeScale();
    if (scale <= 1.0) return {tick, tick};
    constexpr std::chrono::milliseconds kShortestFiring{50};
    // A 1 s tick at scale 900 gives 50 * 900 / 1000 = 45 ticks per firing: 45 s counted every 50
    // ms. At scale 10 the 0.5 rounds to 1, so 1 s is counted every 100 ms.
    const auto perTick = std::max<long long>(1, std::llround(double(kShortestFiring.count()) * scale /
                                                             double(std::max<long long>(1, tick.count()))));
    const auto counted = tick * perTick;
    const auto fires = std::max<long long>(1, std::llround(double(counted.count()) / scale));
    return {counted, std::chrono::milliseconds(fires)};
}

}  // namespace torvelina
