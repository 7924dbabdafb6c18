/*
 * Answers questions about playback endpoints by asking the backend afresh on each call and keeping
 * no results. What cannot be read comes back as an empty or zero field or, for the format probe,
 * as an unprobed list with a negative error.
 */
#include "host/engine/output/output_endpoint_catalog.h"

#include <cerrno>

namespace torvelina::engine {

std::vector<OutputEndpoint> OutputEndpointCatalog::listEndpoints() const {
    const std::string defaultId = backend_.defaultEndpointId();
    std::vector<OutputEndpoint> entries;
    for (const PcmEndpoint& endpoint : backend_.playbackEndpoints()) {
        OutputEndpoint entry;
        entry.id = endpoint.id;
        entry.name = endpoint.name;
        entry.isDefault = !entry.id.empty() && !defaultId.empty() && entry.id == defaultId;
        if (!entry.id.empty()) {
            if (const auto mix = backend_.sharedMixFormat(entry.id)) {
                entry.mixRateHz = mix->rateHz;
                entry.mixBits = mix->bits;
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string OutputEndpointCatalog::friendlyName(const std::string& endpointId) const {
    for (const PcmEndpoint& endpoint : backend_.playbackEndpoints()) {
        if (endpoint.id == endpointId) return endpoint.name;
    }
    return {};
}

ExclusiveFormatList OutputEndpointCatalog::probeExclusiveFormats(const std::string& deviceId) const {
    const std::string id = deviceId.empty() ? backend_.defaultEndpointId() : deviceId;
    if (id.empty()) return ExclusiveFormatList{false, {}, -ENODEV};
    auto opened = backend_.openPlayback(id);
    // A failure's code is passed on only when it is negative, the form ALSA errors take. A zero or
    // positive code becomes -ENODEV, so a device that did not open never reports 0.
    if (!opened)
        return ExclusiveFormatList{false, {}, opened.error().code < 0 ? opened.error().code : -ENODEV};
    PcmPlaybackDevice& device = *opened.value();

    ExclusiveFormatList list;
    // Rates form the outer loop, so the kinds accepted at one rate stand together, the preferred
    // kind first.
    for (std::uint32_t rateHz : kExclusiveProbeRatesHz) {
        for (ExclusiveSampleKind kind : kExclusiveKindPreference) {
            const ExclusiveFormat format{rateHz, kind, 2};
            if (device.testFormat(format) == 0) list.formats.push_back(format);
        }
    }
    // A device that opened but takes none of the formats still counts as probed, with an empty
    // list.
    list.probed = true;
    return list;
}

}  // namespace torvelina::engine
