#pragma once

namespace torvelina::playback {

// How shuffle picks: deck keeps one shuffled order of the queue, toss picks a random other track
// at each step.
enum class ShuffleMode { deck, toss };

}  // namespace torvelina::playback
