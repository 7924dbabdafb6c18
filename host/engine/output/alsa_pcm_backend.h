#pragma once
// PcmBackend over ALSA: endpoints are the playback devices of each card, opened as `hw:` devices
// (no plugin between us and the card, so no mixing, conversion or resampling).

#include "host/engine/output/pcm_backend.h"

namespace torvelina::engine {

class AlsaPcmBackend final : public PcmBackend {
public:
    std::vector<PcmEndpoint> playbackEndpoints() override;
    // The card and device of ALSA's `defaults.pcm.card` / `defaults.pcm.device`, when that card exists.
    std::string defaultEndpointId() override;
    // The hint description of the configured "default" PCM, when it has one.
    std::string defaultOutputDescription() override;
    // The fixed rate and format of the endpoint's dmix, when it can be opened.
    std::optional<PcmMixFormat> sharedMixFormat(const std::string& endpointId) override;
    // Opens any ALSA PCM name; an endpoint id opens its `hw:` device.
    Result<std::unique_ptr<PcmPlaybackDevice>> openPlayback(const std::string& endpointId) override;
};

// "hw:CARD=<card id>,DEV=<device>": card ids survive re-plugging, card numbers do not.
std::string alsaEndpointId(const std::string& cardId, int device);

// The listed name of an endpoint ("card name, device name"); empty when no card has it.
std::string alsaEndpointName(const std::string& endpointId);

}  // namespace torvelina::engine
