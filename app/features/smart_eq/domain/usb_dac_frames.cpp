/*
 * Turns loosely typed channel replies into typed frames and results. The helpers at the top settle
 * what a missing or mistyped value means: a number falls back to 0, while a text of the wrong type
 * is a failure. The spectrum and telemetry decoders answer an unusable reply with no frame, so
 * their callers need no error path; the passport decoder reports it as a failed result.
 */
#include "app/features/smart_eq/domain/usb_dac_frames.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <functional>

namespace torvelina::smart_eq {

namespace {

using toolkit::EncodableMap;
using toolkit::EncodableValue;

// A number of any wire type as a double; none for other values.
std::optional<double> dacNumber(const EncodableValue* value) {
    // A missing map entry arrives here as a null pointer, so callers can pass a lookup straight
    // in.
    if (!value) return std::nullopt;
    if (const auto* d = value->getIf<double>()) return *d;
    if (const std::optional<std::int64_t> i = value->integer()) return static_cast<double>(*i);
    return std::nullopt;
}

// The source code: a number truncated toward zero, anything else 0.
std::int64_t dacSourceCode(const EncodableMap& map) {
    const std::optional<double> src = dacNumber(map.find("src"));
    // Truncation means 0.9 counts as no source and 2.7 as code 2.
    if (!src || !std::isfinite(*src)) return 0;
    // Beyond the integer range only "not zero" matters.
    return static_cast<std::int64_t>(std::trunc(std::clamp(*src, -1e18, 1e18)));
}

// A missing, non-numeric or non-finite level reads as 0; others are held in range, so 1.2 becomes
// 1.
double dacLevel(const EncodableMap& map, const char* key) {
    const std::optional<double> level = dacNumber(map.find(key));
    if (!level || !std::isfinite(*level)) return 0.0;
    return std::clamp(*level, 0.0, 1.0);
}

Result<std::optional<QString>> dacOptionalText(const EncodableMap& map, const char* key) {
    const EncodableValue* value = map.find(key);
    // Absent and null both succeed without a text; only a value of another type fails.
    if (!value || value->isNull()) return std::optional<QString>();
    if (const std::string* text = value->text()) return std::optional<QString>(QString::fromStdString(*text));
    return Result<std::optional<QString>>::failure(std::string("USB DAC: \"") + key + "\" is not a text");
}

}  // namespace

// Mixes in the same five fields that operator== compares, so equal frames hash alike. A field
// added to the frame should keep to that rule. The running seed makes the order of the levels
// count.
std::size_t hashOf(const DspTelemetryFrame& frame) {
    std::size_t seed = std::hash<bool>{}(frame.isDspSource);
    for (double level : {frame.peakL, frame.peakR, frame.rmsL, frame.rmsR})
        seed ^= std::hash<double>{}(level) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

Result<OstirPassportResult> decodeOstirPassport(const EncodableValue& reply) {
    // Has to come before the map test, which fails whatever is not a map.
    if (reply.isNull()) return OstirPassportResult{};
    const EncodableMap* map = reply.map();
    if (!map) return Result<OstirPassportResult>::failure("USB DAC: the stop reply is not a map");
    OstirPassportResult result;
    const EncodableValue* found = map->find("found");
    // The type is checked before the value is taken, so a number 1 or the text "true" counts as
    // not found.
    result.found = found && found->is<bool>() && found->get<bool>();
    auto passport = dacOptionalText(*map, "passport");
    if (!passport) return passport.error();
    auto message = dacOptionalText(*map, "message");
    if (!message) return message.error();
    result.passport = std::move(passport).value();
    result.message = std::move(message).value();
    return result;
}

std::optional<DspSpectrumFrame> decodeDspSpectrum(const EncodableValue& reply) {
    const EncodableMap* map = reply.map();
    if (!map || dacSourceCode(*map) == 0) return std::nullopt;
    const EncodableValue* bins = map->find("bins");
    if (!bins) return std::nullopt;
    DspSpectrumFrame frame;
    // The bins may arrive packed as doubles or as a general list of values.
    if (const auto* typed = bins->getIf<toolkit::Float64List>()) {
        frame.bins = QList<double>(typed->begin(), typed->end());
    } else if (const auto* list = bins->list()) {
        frame.bins.reserve(static_cast<qsizetype>(list->size()));
        // A value that is not a number becomes 0 instead of being skipped, so the bins after it
        // keep their place on the frequency axis.
        for (const EncodableValue& element : *list) frame.bins.append(dacNumber(&element).value_or(0.0));
    } else {
        return std::nullopt;
    }
    if (frame.bins.size() < 2) return std::nullopt;
    return frame;
}

std::optional<DspTelemetryFrame> decodeDspTelemetry(const EncodableValue& reply) {
    const EncodableMap* map = reply.map();
    if (!map) return std::nullopt;
    const std::int64_t src = dacSourceCode(*map);
    if (src == 0) return std::nullopt;
    // Any code but 0 gives a frame, and only 2 sets isDspSource.
    return DspTelemetryFrame{src == 2, dacLevel(*map, "peakL"), dacLevel(*map, "peakR"), dacLevel(*map, "rmsL"),
                             dacLevel(*map, "rmsR")};
}

}  // namespace torvelina::smart_eq
