#pragma once
// The engine's default output: 32-bit float stereo at the item's own rate through the system's
// shared mix, one 10 ms period per render call (a sound server's client renders several periods
// per wake; PortAudio's keeps three periods of latency). The engine talks to it through this
// interface so tests can put an in-process sink in its place.

#include <cstdint>
#include <memory>
#include <string>

#include "host/engine/output/render_target.h"
#include "platform/base/result.h"

namespace torvelina::engine {

inline constexpr double kSharedPeriodSeconds = 0.010;
inline constexpr int kSharedPeriodCount = 3;
// Device ids of this length or longer are not looked up; the default device plays instead.
inline constexpr std::size_t kMaximumSharedDeviceIdLength = 63;

class SharedModeOutput {
public:
    virtual ~SharedModeOutput() = default;

    // Opens (not starts) the device. `deviceId` empty selects the default device. Failure texts
    // are complete ("ALSA shared device failed: ..."). Control thread only.
    virtual Result<void> open(std::uint32_t sampleRateHz, const std::string& deviceId,
                              RenderTarget target) = 0;
    // Start and stop return the audio library's own description on failure; the engine adds
    // its prefix.
    virtual Result<void> start() = 0;
    virtual Result<void> stop() = 0;
    // Closes the device; the library context stays until the output is destroyed.
    virtual void close() = 0;

    virtual bool isOpen() const = 0;
    virtual bool contextReady() const = 0;
    virtual std::string deviceName() const = 0;
    virtual std::uint32_t sampleRateHz() const = 0;
    // True once a started device stopped delivering on its own (removed, failed). Any thread.
    virtual bool deviceLost() const = 0;
    // Frames rendered but not yet heard, beyond the output's own periods (a sound server's
    // buffer, which a stopped output keeps and plays on start). Any thread.
    virtual std::uint64_t latencyFrames() const { return 0; }
    // Drops what a stopped output still holds (the playing place moved). Control thread only.
    virtual void discardQueued() {}
    // What plays, for outputs that show it to the desktop (its mixer's stream name).
    virtual void setMediaTitle(const std::string& /*title*/) {}
};

// The PortAudio implementation over ALSA.
std::unique_ptr<SharedModeOutput> makePortAudioSharedModeOutput();
// The desktop's sound server when one answers, else PortAudio over ALSA.
std::unique_ptr<SharedModeOutput> makeSharedModeOutput();

}  // namespace torvelina::engine
