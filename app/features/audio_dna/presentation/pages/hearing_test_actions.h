#pragma once
// What the hearing test screens' controls do; the page wires them to the notifier and the player.

#include "app/features/audio_dna/domain/test_ear.h"

#include <functional>

namespace torvelina::audio_dna {

struct HearingTestActions {
    std::function<void(TestEar)> playPracticeTone = [](TestEar) {};
    std::function<void()> proceedToEarSelection = [] {};
    std::function<void()> skipTest = [] {};
    std::function<void()> startLeftEarTest = [] {};
    std::function<void()> startRightEarTest = [] {};
    std::function<void()> cancelFromEarSelection = [] {};
    std::function<void()> beginNextPass = [] {};
    std::function<void()> repeatTone = [] {};
    std::function<void()> onHeard = [] {};
    std::function<void()> onNotHeard = [] {};
    std::function<void()> cancelFromTesting = [] {};
    std::function<void()> tryAgain = [] {};
    std::function<void(bool)> setContourEnabled = [](bool) {};
    std::function<void(double)> setBalanceDb = [](double) {};
    std::function<void()> done = [] {};
};

}  // namespace torvelina::audio_dna
