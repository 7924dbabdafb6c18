/*
 * Builds an OutputDevice from one row of a reply and words its exclusive formats for display. A
 * row without a text id and a usable name gives none, while faults in the other keys only leave
 * defaults. The rates kept by the parse decide which wording the summary takes.
 */
#include "app/features/engine/domain/output_device.h"

#include "app/core/localization/formatters.h"
#include "app/core/localization/l10n.h"

#include <algorithm>

namespace torvelina::native_audio {

std::optional<OutputDevice> OutputDevice::tryFromMap(const toolkit::EncodableMap& map) {
    const toolkit::EncodableValue* id = map.find("id");
    const toolkit::EncodableValue* name = map.find("name");
    if (!id || !id->text() || !name || !name->text()) return std::nullopt;
    OutputDevice device;
    device.id = QString::fromStdString(*id->text());
    device.name = QString::fromStdString(*name->text()).trimmed();
    if (device.name.isEmpty()) return std::nullopt;
    // Rates outside 8000 to 768000 or not integers are skipped singly; the bounds also keep the
    // cast to int in range.
    if (const toolkit::EncodableValue* rates = map.find("exclusiveRates"); rates && rates->list())
        for (const toolkit::EncodableValue& rate : *rates->list())
            if (const auto hz = rate.integer(); hz && *hz >= 8000 && *hz <= 768000)
                device.exclusiveRates.append(static_cast<int>(*hz));
    const toolkit::EncodableValue* isDefault = map.find("isDefault");
    device.isDefault = isDefault && isDefault->is<bool>() && isDefault->get<bool>();
    const toolkit::EncodableValue* bits = map.find("exclusiveBits");
    device.exclusiveBits = bits && bits->integer() ? static_cast<int>(*bits->integer()) : 0;
    return device;
}

QString OutputDevice::exclusiveSummary() const {
    const AppLocalizations& l10n = L10n::current();
    if (exclusiveRates.isEmpty()) return l10n.wNoBitPerfectSupport();
    // Sorts a copy, leaving the field in wire order, so that front and back are the lowest and
    // highest rate.
    QList<int> rates = exclusiveRates;
    std::sort(rates.begin(), rates.end());
    // 48000 gives "48"; 44100 goes to fmtNum as 44.1 with one decimal.
    const auto khz = [](int hz) {
        return hz % 1000 == 0 ? QString::number(hz / 1000) : fmtNum(hz / 1000.0, 1);
    };
    if (rates.size() == 1)
        return khz(rates.front()) + QLatin1Char(' ') + l10n.unitKhz() + QStringLiteral(" • ") +
               QString::number(exclusiveBits) + QLatin1Char(' ') + l10n.unitBit();
    if (rates.size() == 2) return l10n.wRatesAnd(khz(rates.front()), khz(rates.back()), exclusiveBits);
    return l10n.wRatesRange(khz(rates.front()), khz(rates.back()), exclusiveBits);
}

}  // namespace torvelina::native_audio
