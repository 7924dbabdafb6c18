#pragma once
// The common ground of the end-to-end cases: a test home, its captured sound device, the
// program's data in it, and generated chirp files (their frequency tells where in them a stretch
// of captured sound lies).

#include "e2e/support/captured_sound_device.h"
#include "e2e/support/program_data.h"
#include "e2e/support/sound_measurements.h"
#include "e2e/support/test_home.h"

#include <gtest/gtest.h>

#include <QString>

namespace torvelina::e2e {

// The captured device's rate: the frames of a second of captured sound.
inline constexpr int kRate = CapturedSoundDevice::kRateHz;

class EndToEndTest : public ::testing::Test {
protected:
    // A chirp FLAC in the home's music folder.
    QString chirpFile(const QString& name, const Chirp& chirp) const;
    // A FLAC of tones sounding together in the home's music folder.
    QString multiToneFile(const QString& name, const MultiTone& tones) const;
    // A FLAC of looped pink noise in the home's music folder.
    QString pinkNoiseFile(const QString& name, const LoopedPinkNoise& noise) const;
    // For cases that run the start-up path inside this process.
    void pointThisProcessAtTheHome() const {
        home.applyToThisProcess();
        device.applyToThisProcess();
    }

    // Sound heard on the captured device while a program started in this process keeps running.
    bool heardInProcess(std::size_t frames, std::chrono::milliseconds limit, double thresholdDb = -40.0,
                        std::size_t fromFrame = 0);

    TestHome home;
    CapturedSoundDevice device{home.workDir()};
    ProgramData data{home};
};

}  // namespace torvelina::e2e
