/*
 * Turns a balance in dB into display text and converts between dB and knob or slider values. The
 * text functions share one dead zone, so a value that would print as 0.0 reads as centred and not
 * as a side with no offset. Input that is not finite counts as the middle.
 */
#include "app/features/eq/presentation/pages/balance_values.h"

#include <algorithm>
#include <cmath>

namespace torvelina::balance {

namespace {

double finiteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }

QString sideAndSize(double balanceDb) {
    const double b = finiteOrZero(balanceDb);
    return (b >= 0 ? QStringLiteral("R ") : QStringLiteral("L ")) + QString::number(std::abs(b), 'f', 1);
}

}  // namespace

bool centred(double balanceDb) { return std::abs(finiteOrZero(balanceDb)) < 0.05; }

QString chipText(double balanceDb) {
    return centred(balanceDb) ? QStringLiteral("CENTER") : sideAndSize(balanceDb) + QStringLiteral(" dB");
}

QString knobText(double balanceDb) { return centred(balanceDb) ? QStringLiteral("C") : sideAndSize(balanceDb); }

std::optional<QString> offsetText(double balanceDb) {
    if (centred(balanceDb)) return std::nullopt;
    const double b = finiteOrZero(balanceDb);
    return (b >= 0 ? QStringLiteral("RIGHT") : QStringLiteral("LEFT")) + QStringLiteral(" +") +
           QString::number(std::abs(b), 'f', 1) + QStringLiteral(" dB");
}

double knobPosition(double balanceDb) {
    // -6 dB gives 0 and +3 dB gives 9 / 12 = 0.75; values past the limit stop at the ends.
    return std::clamp((finiteOrZero(balanceDb) + kLimitDb) / (2 * kLimitDb), 0.0, 1.0);
}

double fromKnob(double position) {
    const double p = std::isfinite(position) ? std::clamp(position, 0.0, 1.0) : 0.5;
    // Position 0.7 is 2.4 dB; doubled to 4.8, rounded to 5 and halved, it becomes 2.5.
    const double db = std::round((p * 2 * kLimitDb - kLimitDb) * 2) / 2;
    return std::abs(db) < 0.3 ? 0.0 : db;
}

double fromSlider(double valueDb) {
    return std::clamp(std::round(finiteOrZero(valueDb) * 2) / 2, -kLimitDb, kLimitDb);
}

}  // namespace torvelina::balance
