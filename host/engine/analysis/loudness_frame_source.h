#pragma once
// What the loudness scan reads: interleaved signed 32-bit PCM frames of an opened file, with
// its rate, channel count and duration, and a coarse seek for excerpts (or an exact one). The scan opens its
// source through a LoudnessSourceOpener on its own thread and uses it from there only.

#include "platform/base/result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace torvelina::engine {

class LoudnessFrameSource {
public:
    virtual ~LoudnessFrameSource() = default;

    virtual int sampleRateHz() const = 0;
    virtual int channels() const = 0;
    // 0 when the length is unknown.
    virtual std::int64_t durationMs() const = 0;

    // Fills up to `capacity` samples (whole frames when possible) and returns how many were
    // written; 0 at the end, negative on a read error.
    virtual std::int64_t read(std::int32_t* samples, std::size_t capacity) = 0;

    // Moves to the seek point at or before `positionMs`; false on failure.
    virtual bool seek(std::int64_t positionMs) = 0;
    // Moves to `positionMs` itself where the decoder tells the time of what it decodes (the
    // frames before it are decoded and dropped); else as seek().
    virtual bool seekExactly(std::int64_t positionMs) { return seek(positionMs); }
};

// Opens `path` (UTF-8). With maxRateHz >= 1 the source rate is halved while it exceeds
// maxRateHz and is even; more than two channels come out mixed down to stereo.
using LoudnessSourceOpener =
    std::function<Result<std::unique_ptr<LoudnessFrameSource>>(const std::string& path, int maxRateHz)>;

}  // namespace torvelina::engine
