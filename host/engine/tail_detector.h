#pragma once
// Decides when a drained item with a reverb has finished ringing out: after a span of quiet
// frames (50 ms) or a longest tail (2 s), counted over the silence rendered after the item's end.

#include <cstdint>

namespace torvelina::engine {

class TailDetector {
public:
    static constexpr double kQuietSpanMs = 50.0;
    static constexpr double kMaximumTailMs = 2000.0;
    static constexpr float kQuietLevel = 1e-4f;

    explicit TailDetector(std::uint32_t sampleRateHz = 48000);

    // Render thread: takes the tail part of a block (stereo frames after the item's last frame)
    // and answers whether the tail is over.
    bool addTail(const float* stereoFrames, std::uint32_t frames) noexcept;
    void reset() noexcept;

    std::uint64_t quietSpanFrames() const noexcept { return quietSpanFrames_; }
    std::uint64_t maximumTailFrames() const noexcept { return maximumTailFrames_; }
    std::uint64_t tailFrames() const noexcept { return tailFrames_; }
    std::uint64_t quietFrames() const noexcept { return quietFrames_; }

private:
    std::uint64_t quietSpanFrames_;
    std::uint64_t maximumTailFrames_;
    std::uint64_t tailFrames_ = 0;
    std::uint64_t quietFrames_ = 0;
};

}  // namespace torvelina::engine
