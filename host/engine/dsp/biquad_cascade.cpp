#include "host/engine/dsp/biquad_cascade.h"

#include <algorithm>
#include <utility>

#include "host/engine/dsp/stereo_biquad.h"

namespace torvelina::dsp {

BiquadCascade::BiquadCascade(std::vector<BiquadSection> sections)
    : sections_(std::move(sections)), states_(sections_.size()) {}

void BiquadCascade::process(float* block, std::size_t frames) noexcept {
    if (block == nullptr || frames == 0) {
        return;
    }
    // Long blocks go through in slices that stay in the first-level cache while every section
    // passes over them; each channel still sees its samples in order, so the result is the same.
    for (std::size_t first = 0; first < frames; first += kSliceFrames) {
        const std::size_t sliceFrames = std::min(kSliceFrames, frames - first);
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            const StereoBiquad c(sections_[i]);
            // A local state, so the compiler keeps it in registers over the slice.
            StereoBiquadState state(states_[i].left, states_[i].right);
            float* sample = block + 2 * first;
            for (std::size_t frame = 0; frame < sliceFrames; ++frame, sample += 2) {
                const StereoDouble y = runStereoBiquad(c, state, StereoDouble{sample[0], sample[1]});
                sample[0] = static_cast<float>(y[0]);
                sample[1] = static_cast<float>(y[1]);
            }
            states_[i].left = state.left();
            states_[i].right = state.right();
        }
    }
    for (SectionState& state : states_) {
        state.left = settledState(state.left);
        state.right = settledState(state.right);
    }
}

void BiquadCascade::reset() noexcept {
    for (SectionState& state : states_) {
        state = SectionState{};
    }
}

}  // namespace torvelina::dsp
