#pragma once
// What the hearing test screens show: the stage of the run, the tone last played and the results.

#include "app/features/audio_dna/domain/hearing_profile.h"
#include "app/features/audio_dna/domain/test_ear.h"

#include <QList>
#include <QString>

#include <optional>

namespace torvelina::audio_dna {

enum class TestStage {
    instructions,
    earSelection,
    repeatInstructions,
    testingLeft,
    testingRight,
    buildingProfile,
    results,
    completed,
};

struct HearingTestState {
    TestStage stage = TestStage::instructions;
    std::optional<TestEar> currentEar;
    std::optional<int> currentFrequency;  // Hz of the tone last played
    double currentVolume = 0.0;           // the level the engine plays next
    double progress = 0.0;                // through the current ear, 0..1
    int testPass = 1;
    bool controlPass = false;
    QList<FrequencyTestResult> leftEarResults;
    QList<FrequencyTestResult> rightEarResults;
    std::optional<HearingProfile> completedProfile;
    std::optional<QString> errorMessage;
    bool isPlayingTone = false;  // a tone request or an answer is being handled

    bool operator==(const HearingTestState&) const = default;
};

}  // namespace torvelina::audio_dna
