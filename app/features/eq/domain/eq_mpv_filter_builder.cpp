/*
 * Writes a plan's sections, in their order, as one filter text: each band becomes an FFmpeg filter
 * description with trimmed numbers, and build joins the descriptions with commas inside a lavfi
 * wrapper.
 */
#include "app/features/eq/domain/eq_mpv_filter_builder.h"

#include "app/core/utils/number_text.h"

#include <QStringList>

namespace torvelina::eq {

using audio::ParametricEqBand;
using audio::ParametricEqFilterType;

namespace {

QString buildOneFilter(const ParametricEqBand& band) {
    const QString frequency = EqMpvFilterBuilder::number(band.frequencyHz);
    const QString gain = EqMpvFilterBuilder::number(band.gainDb);
    // The t option tells FFmpeg how to read w: q makes it a Q factor and s a shelf slope, so peaks
    // pass quality and shelves pass shelfSlope.
    switch (band.type) {
        case ParametricEqFilterType::peak:
            return QStringLiteral("equalizer=f=%1:t=q:w=%2:g=%3")
                .arg(frequency, EqMpvFilterBuilder::number(band.quality), gain);
        case ParametricEqFilterType::lowShelf:
            return QStringLiteral("lowshelf=f=%1:t=s:w=%2:g=%3")
                .arg(frequency, EqMpvFilterBuilder::number(band.shelfSlope), gain);
        case ParametricEqFilterType::highShelf:
            return QStringLiteral("highshelf=f=%1:t=s:w=%2:g=%3")
                .arg(frequency, EqMpvFilterBuilder::number(band.shelfSlope), gain);
    }
    return {};
}

}  // namespace

QString EqMpvFilterBuilder::build(const EqPlan& plan) {
    QStringList items;
    for (const EqPlanSection& section : plan.sections) items.append(buildOneFilter(section.band));
    if (items.isEmpty()) return {};
    return QStringLiteral("lavfi=[") + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString EqMpvFilterBuilder::number(double value) {
    QString text = fixedNumberText(value, 6);
    // The first match of "\.?0+$": trailing zeros, with the decimal point when nothing is left.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char('0')) --end;
    // The loop stops at the decimal point, so 1000.000000 keeps the zeros of 1000 and then loses
    // the bare point below. 0.500000 ends as 0.5, and 0.123456 has nothing to trim and leaves
    // here.
    if (end == text.size()) return text;
    if (end > 0 && text[end - 1] == QLatin1Char('.')) --end;
    text.truncate(end);
    return text;
}

}  // namespace torvelina::eq
