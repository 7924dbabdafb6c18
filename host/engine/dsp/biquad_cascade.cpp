#include "host/engine/dsp/biquad_cascade.h"

#include <utility>

namespace torvelina::dsp {

BiquadCascade::BiquadCascade(std::vector<BiquadSection> sections)
    : sections_(std::move(sections)), states_(sections_.size()) {}

void BiquadCascade::process(float* block, std::size_t frames) noexcept {
    if (block == nullptr || frames == 0) {
        return;
    }
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const BiquadSection c = sections_[i];
        // Work on local copies so the compiler keeps the state in registers over the block.
        BiquadState left = states_[i].left;
        BiquadState right = states_[i].right;
        float* sample = block;
        for (std::size_t frame = 0; frame < frames; ++frame, sample += 2) {
            sample[0] = static_cast<float>(runBiquad(c, left, sample[0]));
            sample[1] = static_cast<float>(runBiquad(c, right, sample[1]));
        }
        states_[i].left = settledState(left);
        states_[i].right = settledState(right);
    }
}

void BiquadCascade::reset() noexcept {
    for (SectionState& state : states_) {
        state = SectionState{};
    }
}

}  // namespace torvelina::dsp
