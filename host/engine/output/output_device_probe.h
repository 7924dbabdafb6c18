#pragma once
// What the capability and device replies report about the machine's outputs: the default
// endpoint with its shared mix format, and every endpoint with the rates it accepts bit-perfect.

#include <vector>

#include "host/engine/engine_reply_maps.h"
#include "host/engine/output/pcm_backend.h"

namespace torvelina::engine {

// Never fails: what cannot be read stays empty, false or 0.
DefaultEndpointProbe probeDefaultEndpoint(PcmBackend& backend);
// One entry per endpoint in catalog order: the distinct exclusive rates in the order the probe
// first names them, and the bit depth of the best stereo kind at the first of them.
std::vector<OutputDeviceEntry> listOutputDevices(PcmBackend& backend);

}  // namespace torvelina::engine
