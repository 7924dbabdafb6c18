#include "host/engine/output/shared_pcm_names.h"

#include <charconv>

namespace torvelina::engine {
namespace {

constexpr const char* kSystemDefault = "default";

struct EndpointParts {
    std::string card;
    int device = 0;
};

// "hw:CARD=<id>,DEV=<n>", the form of our endpoint ids; anything else is not an endpoint.
bool parseEndpoint(const std::string& id, EndpointParts& parts) {
    const std::string cardPrefix = "hw:CARD=";
    const std::string devicePrefix = ",DEV=";
    if (id.rfind(cardPrefix, 0) != 0) return false;
    const std::size_t comma = id.find(devicePrefix, cardPrefix.size());
    if (comma == std::string::npos || comma == cardPrefix.size()) return false;
    parts.card = id.substr(cardPrefix.size(), comma - cardPrefix.size());
    // A card id is a short word; quotes or separators would change what ALSA parses.
    if (parts.card.find_first_of("'\",:= ") != std::string::npos) return false;
    const char* first = id.data() + comma + devicePrefix.size();
    const char* last = id.data() + id.size();
    const auto [end, error] = std::from_chars(first, last, parts.device);
    return error == std::errc() && end == last && first != last && parts.device >= 0;
}

}  // namespace

std::vector<std::string> sharedPcmCandidates(const std::string& deviceId) {
    if (deviceId.empty()) return {kSystemDefault};
    EndpointParts parts;
    if (!parseEndpoint(deviceId, parts)) {
        // Another raw device ("hw:1,0") still plays through its card's mix, never taken alone.
        const std::string raw = "hw:";
        if (deviceId.rfind(raw, 0) == 0 && deviceId.size() > raw.size() &&
            deviceId.find_first_of("'\" ") == std::string::npos) {
            return {"plug:'dmix:" + deviceId.substr(raw.size()) + "'", kSystemDefault};
        }
        return {deviceId};
    }
    if (parts.device == 0) return {"default:CARD=" + parts.card, kSystemDefault};
    return {"plug:'dmix:CARD=" + parts.card + ",DEV=" + std::to_string(parts.device) + "'", kSystemDefault};
}

}  // namespace torvelina::engine
