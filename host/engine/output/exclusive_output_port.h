#pragma once
// What the engine needs of bit-perfect output: open a stream at the item's exact rate on the
// chosen device (with the retries and the fallback note of the exclusive side), run it with the
// engine's render function, and report its format. Keeps the engine independent of how the
// exclusive stream is driven.

#include <cstdint>
#include <string>

#include "host/engine/output/render_target.h"
#include "platform/base/result.h"

namespace torvelina::engine {

class ExclusiveOutputPort {
public:
    virtual ~ExclusiveOutputPort() = default;

    // --- engine control thread ---------------------------------------------------------
    // Opens a stream; a failure's text is the note (in the listener's words) on why shared
    // output plays instead.
    virtual Result<void> open(const std::string& deviceId, std::uint32_t sampleRateHz,
                              RenderTarget target) = 0;
    virtual Result<void> start() = 0;
    virtual Result<void> stop() = 0;
    virtual void close() = 0;

    virtual bool isOpen() const = 0;
    virtual std::uint32_t sampleRateHz() const = 0;
    virtual std::uint32_t channels() const = 0;
    virtual std::int32_t bitDepth() const = 0;
    virtual double latencyMs() const = 0;
    virtual std::string deviceName() const = 0;
    // --- any thread ------------------------------------------------------------------------
    // The ALSA error (negative) that ended a running stream on its own, 0 while none has;
    // cleared by the next start.
    virtual int streamFailure() const = 0;
};

}  // namespace torvelina::engine
