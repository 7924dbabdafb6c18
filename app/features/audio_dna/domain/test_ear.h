#pragma once
// The ear a hearing test tone plays to.

namespace torvelina::audio_dna {

enum class TestEar { left, right };

}  // namespace torvelina::audio_dna
