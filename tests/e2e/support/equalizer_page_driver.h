#pragma once
// What the equalizer page's end-to-end cases share: opening the page from the navigation, and
// hearing a multi-tone track on the captured device: each tone's level relative to the last one,
// measured over a stretch of sound that starts after any change has reached the device.

#include "app/features/eq/domain/eq_document.h"
#include "e2e/support/captured_sound_device.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/sound_measurements.h"

#include <vector>

namespace torvelina {
class EqualizerPage;
}

namespace torvelina::e2e {

// Shows the Equalizer page of a 1920 × 1080 window through the navigation; null (with a test
// failure) when it does not appear.
EqualizerPage* openEqualizerPage(InProcessProgram& program);

class ToneEar {
public:
    ToneEar(const CapturedSoundDevice& device, MultiTone tones) : device_(device), tones_(std::move(tones)) {}

    // Each tone's level relative to the last tone over the last second of two seconds of sound
    // captured from now on; empty (with a test failure) when there was no such stretch.
    std::vector<double> heardNow() const;
    // What a document does to each tone, relative to the last tone, at the device's rate.
    std::vector<double> curveDb(const eq::EqDocument& document) const;
    // Each heard level within `toleranceDb` of the expected one.
    void expectHeard(const std::vector<double>& heard, const std::vector<double>& expected,
                     double toleranceDb, const char* what) const;

    const MultiTone& tones() const { return tones_; }

private:
    const CapturedSoundDevice& device_;
    MultiTone tones_;
};

}  // namespace torvelina::e2e
