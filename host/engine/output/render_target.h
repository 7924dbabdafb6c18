#pragma once
// What an output calls for each period: fill `frames` interleaved stereo float frames. Runs on
// the output's real-time thread, so the function must not allocate, lock, log or throw.

#include <cstdint>

namespace torvelina::engine {

struct RenderTarget {
    using Function = void (*)(void* context, float* stereoFrames, std::uint32_t frames) noexcept;
    Function render = nullptr;
    void* context = nullptr;

    explicit operator bool() const { return render != nullptr; }
    void operator()(float* stereoFrames, std::uint32_t frames) const noexcept {
        render(context, stereoFrames, frames);
    }
};

}  // namespace torvelina::engine
