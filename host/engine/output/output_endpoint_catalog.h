#pragma once
// The playback endpoints the listener can choose, and what each accepts in exclusive mode.
// Called on the engine control thread (device lists, the bit-perfect output choice); nothing here
// fails outward: each operation returns what it could read.

#include <cstdint>
#include <string>
#include <vector>

#include "host/engine/output/exclusive_format.h"
#include "host/engine/output/pcm_backend.h"

namespace torvelina::engine {

struct OutputEndpoint {
    std::string id;               // empty when it cannot be read
    std::string name;             // friendly name, empty when it cannot be read
    bool isDefault = false;       // the id equals the default endpoint's id, both non-empty
    std::uint32_t mixRateHz = 0;  // shared mix rate, 0 when it cannot be read
    std::uint16_t mixBits = 0;    // shared mix container bits, 0 when it cannot be read
    bool operator==(const OutputEndpoint&) const = default;
};

class OutputEndpointCatalog {
public:
    explicit OutputEndpointCatalog(PcmBackend& backend) : backend_(backend) {}

    std::vector<OutputEndpoint> listEndpoints() const;
    // The endpoint's friendly name, empty when no endpoint has that id.
    std::string friendlyName(const std::string& endpointId) const;
    // Asks the device (the default one for an empty id) about every probe rate and sample kind,
    // stereo, in preference order. A device that cannot be opened gives an empty, unprobed list.
    ExclusiveFormatList probeExclusiveFormats(const std::string& deviceId) const;

private:
    PcmBackend& backend_;
};

}  // namespace torvelina::engine
