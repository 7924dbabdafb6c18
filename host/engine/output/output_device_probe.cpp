#include "host/engine/output/output_device_probe.h"

#include <algorithm>

#include "host/engine/output/exclusive_format.h"
#include "host/engine/output/output_endpoint_catalog.h"

namespace torvelina::engine {

DefaultEndpointProbe probeDefaultEndpoint(PcmBackend& backend) {
    DefaultEndpointProbe probe;
    const std::string id = backend.defaultEndpointId();
    if (id.empty()) {
        // Without a default card the shared output still reaches whatever "default" is
        // configured to be; its description is the only name the user knows it by.
        probe.deviceName = backend.defaultOutputDescription();
        return probe;
    }
    probe.endpointAvailable = true;
    probe.deviceId = id;
    probe.deviceName = OutputEndpointCatalog(backend).friendlyName(id);
    if (const auto mix = backend.sharedMixFormat(id)) {
        probe.mixFormatAvailable = true;
        probe.mixSampleRateHz = static_cast<std::int32_t>(mix->rateHz);
        probe.mixChannels = mix->channels;
        probe.mixBitsPerSample = mix->bits;
        probe.mixValidBitsPerSample = mix->validBits != 0 ? mix->validBits : mix->bits;
        probe.mixIsFloat = mix->isFloat;
    }
    return probe;
}

std::vector<OutputDeviceEntry> listOutputDevices(PcmBackend& backend) {
    const OutputEndpointCatalog catalog(backend);
    std::vector<OutputDeviceEntry> devices;
    for (const OutputEndpoint& endpoint : catalog.listEndpoints()) {
        OutputDeviceEntry entry;
        entry.id = endpoint.id;
        entry.name = endpoint.name;
        entry.isDefault = endpoint.isDefault;
        entry.sharedMixRateHz = static_cast<std::int32_t>(endpoint.mixRateHz);
        entry.sharedMixBits = endpoint.mixBits;
        const ExclusiveFormatList formats = catalog.probeExclusiveFormats(endpoint.id);
        for (const ExclusiveFormat& format : formats.formats) {
            const auto rate = static_cast<std::int32_t>(format.sampleRateHz);
            if (std::find(entry.exclusiveRates.begin(), entry.exclusiveRates.end(), rate) ==
                entry.exclusiveRates.end()) {
                entry.exclusiveRates.push_back(rate);
            }
        }
        if (!entry.exclusiveRates.empty()) {
            const auto kind = bestKind(formats, static_cast<std::uint32_t>(entry.exclusiveRates.front()), 2);
            entry.exclusiveBits = kind ? bitDepthOf(*kind) : 0;
        }
        devices.push_back(std::move(entry));
    }
    // Shared output plays through the system's default output even where no card is that default
    // (a sound server behind ALSA's "default"): the list shows it as itself, under the empty id the
    // engine takes for the default. It is no card, so it offers no exclusive formats.
    const bool cardIsDefault =
        std::any_of(devices.begin(), devices.end(), [](const OutputDeviceEntry& d) { return d.isDefault; });
    const std::string description = backend.defaultOutputDescription();
    if (!cardIsDefault && (!devices.empty() || !description.empty())) {
        OutputDeviceEntry system;
        system.name = description.empty() ? std::string("default") : description;
        system.isDefault = true;
        devices.insert(devices.begin(), std::move(system));
    }
    return devices;
}

}  // namespace torvelina::engine
