#pragma once
// The sound server's sinks for the output choice: the shared output plays into one of them (the
// server's default unless one was chosen), so the list shows them by their descriptions.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/engine/engine_reply_maps.h"

namespace torvelina::engine {

struct SoundServerSink {
    std::string name;
    std::string description;
    bool isDefault = false;
    std::uint32_t rateHz = 0;
    bool operator==(const SoundServerSink&) const = default;
};

// Empty when no server answers within `limit` (none is ever started). Control thread.
std::vector<SoundServerSink> listSoundServerSinks(std::chrono::milliseconds limit);

// The output choice with a server: its default sink first under the empty id (the shared output
// follows the server's default), then its other sinks by name, then the machine's cards for
// bit-perfect output, none of them the default. Without sinks the devices stay as they are.
std::vector<OutputDeviceEntry> withSoundServerSinks(std::vector<OutputDeviceEntry> devices,
                                                    const std::vector<SoundServerSink>& sinks);

}  // namespace torvelina::engine
