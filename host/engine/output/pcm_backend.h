#pragma once
// The seam between bit-perfect output and the sound system: enumerating playback endpoints and
// driving one playback stream. The ALSA implementation is AlsaPcmBackend; tests put their own
// device behind it. Errors are ALSA's: 0 or a negative error number (see classifyAlsaError). The
// stream calls return those numbers as they are, because the filler thread may neither allocate
// nor take a text: they mirror the library's C calls one for one.

#include <poll.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/engine/output/exclusive_format.h"
#include "platform/base/result.h"

namespace torvelina::engine {

struct PcmEndpoint {
    // Stable across runs: "hw:CARD=<card id>,DEV=<n>", or the name of a PCM the user defined.
    std::string id;
    std::string name;  // friendly name: card name and device name
    bool operator==(const PcmEndpoint&) const = default;
};

// The format the shared mix of an endpoint runs at; a field that cannot be read stays 0.
struct PcmMixFormat {
    std::uint32_t rateHz = 0;
    std::uint16_t bits = 0;  // container bits
    std::uint16_t channels = 0;
    std::uint16_t validBits = 0;  // significant bits within the container
    bool isFloat = false;
    bool operator==(const PcmMixFormat&) const = default;
};

// How a configured stream is cut: the filler is woken once per period and never asked for more
// than one period; the device holds `periodsPerBuffer` of them.
struct PcmStreamLayout {
    std::uint32_t periodFrames = 0;
    std::uint32_t periodsPerBuffer = 0;
};

// One opened playback stream. Control-thread methods may allocate; the noexcept ones are called
// from the filler thread and must not allocate, lock or block.
class PcmPlaybackDevice {
public:
    virtual ~PcmPlaybackDevice() = default;

    virtual std::string name() const = 0;
    // 0 when the device takes the format exactly as given (no conversion, no resampling).
    virtual int testFormat(const ExclusiveFormat& format) = 0;
    // Fixes the format exactly, with a period near `periodUs`, and prepares the stream.
    virtual int configure(const ExclusiveFormat& format, std::uint32_t periodUs, PcmStreamLayout& layout) = 0;
    // Number of descriptors the filler polls (positive), or an error.
    virtual int pollDescriptorCount() = 0;
    // Drops what is queued and prepares the stream for the next start.
    virtual int stop() = 0;

    virtual int start() noexcept = 0;
    virtual int fillPollDescriptors(pollfd* fds, int count) noexcept = 0;
    // Folds what poll reported on the descriptors into POLLOUT / POLLERR for the stream.
    virtual int pollEvents(pollfd* fds, int count, unsigned short* revents) noexcept = 0;
    // Frames that can be written now, or an error (-EPIPE after an underrun).
    virtual long availableFrames() noexcept = 0;
    virtual long writeFrames(const std::uint8_t* frames, std::uint32_t count) noexcept = 0;
    // Brings the stream back after an underrun or a suspend; the stream then needs a start.
    virtual int recover(int error) noexcept = 0;
};

class PcmBackend {
public:
    virtual ~PcmBackend() = default;
    // Every playback device of every card, in card and device order.
    virtual std::vector<PcmEndpoint> playbackEndpoints() = 0;
    // The endpoint the system plays to by default, or empty.
    virtual std::string defaultEndpointId() = 0;
    // What the configuration calls its default output when that is no card of its own (a sound
    // server, a plugin chain), or empty.
    virtual std::string defaultOutputDescription() { return {}; }
    // The format of the endpoint's shared mix, when it can be read.
    virtual std::optional<PcmMixFormat> sharedMixFormat(const std::string& endpointId) = 0;
    // Opens the endpoint itself (no mixing, no conversion) for playback, without waiting when busy.
    // A failure carries ALSA's error number as its code.
    virtual Result<std::unique_ptr<PcmPlaybackDevice>> openPlayback(const std::string& endpointId) = 0;
};

}  // namespace torvelina::engine
