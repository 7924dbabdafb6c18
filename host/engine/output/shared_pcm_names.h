#pragma once
// Which ALSA PCMs play a chosen device through the system's shared mix. Shared output never takes
// a card for itself: other programs keep playing, and a card held by a sound server is reached
// through that server.

#include <string>
#include <vector>

namespace torvelina::engine {

// The PCMs to try, in order, for a device id: an endpoint "hw:CARD=<id>,DEV=<n>" plays through
// its card's own mix ("default:CARD=<id>" for device 0, the plug layer over "dmix:CARD=<id>,DEV=<n>"
// for another device), then through the system's "default" (where a sound server holds the
// card). An empty id is "default"; any other ALSA name is used as it is.
std::vector<std::string> sharedPcmCandidates(const std::string& deviceId);

}  // namespace torvelina::engine
