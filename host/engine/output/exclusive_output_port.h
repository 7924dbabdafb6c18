#pragma once
// What the engine needs of bit-perfect output: open a stream at the item's exact rate on the
// chosen device (with the retries and the fallback note of the exclusive side), run it with the
// engine's render function, and report its format. Keeps the engine independent of how the
// exclusive stream is driven.

#include <cstdint>
#include <string>

#include "host/engine/output/render_target.h"

namespace torvelina::engine {

class ExclusiveOutputPort {
public:
    virtual ~ExclusiveOutputPort() = default;

    // Control thread. True when a stream is open; otherwise `note` explains (in the listener's
    // words) why shared output plays instead.
    virtual bool open(const std::string& deviceId, std::uint32_t sampleRateHz, RenderTarget target,
                      std::string& note) = 0;
    virtual bool start(std::string& error) = 0;
    virtual bool stop(std::string& error) = 0;
    virtual void close() = 0;

    virtual bool isOpen() const = 0;
    virtual std::uint32_t sampleRateHz() const = 0;
    virtual std::uint32_t channels() const = 0;
    virtual std::int32_t bitDepth() const = 0;
    virtual double latencyMs() const = 0;
    virtual std::string deviceName() const = 0;
    // True once a running stream lost its device. Any thread.
    virtual bool deviceLost() const = 0;
};

}  // namespace torvelina::engine
