// The hearing contour switch: what is stored, published and handed to the equalizer service.
#include "task_probe.h"

#include "app/features/audio_dna/domain/diriz_era_calibration.h"
#include "app/features/playback/presentation/providers/hearing_contour_switch.h"

#include <gtest/gtest.h>

#include <vector>

namespace playback_testing {
namespace {

using namespace torvelina;
using namespace torvelina::playback;
using Bands = std::map<int, double>;

// Stands in for the storage, the player and the equalizer around the switch: the dependencies read
// and write these fields, so a test sets some, runs the switch and checks the rest. The closures
// hold the rig's address, so it must not move. `contour` is declared last and therefore destroyed
// first, while the fields its dependencies use still exist.
struct ContourRig {
    std::optional<bool> stored;
    std::vector<bool> published;
    bool hasTrack = true;
    std::optional<HearingPreferenceCurves> profile;
    std::optional<std::string> profileError;  // the stored profile cannot be read
    std::vector<Bands> applied;
    int clears = 0;
    std::unique_ptr<HearingContourSwitch> contour;

    ContourRig() {
        HearingContourDependencies deps;
        deps.readEnabled = [this] { return stored; };
        deps.storeEnabled = [this](bool on) { stored = on; };
        deps.publishEnabled = [this](bool on) { published.push_back(on); };
        deps.hasCurrentTrack = [this] { return hasTrack; };
        deps.restored = []() -> QCoro::Task<> { co_return; };
        deps.readProfile = [this] { return readProfile(this); };
        deps.applyBands = [this](Bands bands) { return apply(this, std::move(bands)); };
        deps.clearBands = [this] { return clear(this); };
        contour = std::make_unique<HearingContourSwitch>(deps);
    }
    // The coroutines are static functions taking the rig as a parameter because parameters are
    // copied into the coroutine frame, whereas the captures of a coroutine lambda stay in the
    // lambda object and end with it.
    static QCoro::Task<Result<std::optional<HearingPreferenceCurves>>> readProfile(ContourRig* rig) {
        // An unreadable profile comes back as an error, a missing one as a successful empty
        // optional; the switch has to tell the two apart.
        if (rig->profileError) co_return Error{*rig->profileError};
        co_return rig->profile;
    }
    static QCoro::Task<> apply(ContourRig* rig, Bands bands) {
        rig->applied.push_back(std::move(bands));
        co_return;
    }
    static QCoro::Task<> clear(ContourRig* rig) {
        ++rig->clears;
        co_return;
    }
};

TEST(HearingContour, EarCurvesCombineToTheirMeanWithinThreeDecibels) {
    const Bands combined = audio_dna::DirizEraCalibration::combineEarCurves(
        {{250, 2.0}, {1000, 5.0}, {4000, -1.0}}, {{250, 4.0}, {1000, 6.0}, {8000, -7.5}});
    // At 250 the mean of 2 and 4 is 3. At 1000 it is 5.5, cut to 3. A frequency known for one ear
    // keeps that ear's value rather than half of it: -1 stays at 4000, and -7.5 is cut to -3 at
    // 8000.
    EXPECT_EQ(combined, (Bands{{250, 3.0}, {1000, 3.0}, {4000, -1.0}, {8000, -3.0}}));
    EXPECT_TRUE(audio_dna::DirizEraCalibration::combineEarCurves({}, {}).empty());
}

TEST(HearingContour, SwitchingOnWithAProfileHandsOverTheBands) {
    ContourRig rig;
    rig.profile = HearingPreferenceCurves{{{1000, 1.0}}, {{1000, 2.0}}};
    // The rig's dependencies finish without waiting, so the task must be complete as soon as it
    // has been started.
    auto done = probe(rig.contour->setDirizEraContourEnabled(true));
    ASSERT_TRUE(done->done);
    EXPECT_EQ(rig.stored, true);
    EXPECT_EQ(rig.published, std::vector<bool>{true});
    EXPECT_EQ(rig.applied, (std::vector<Bands>{Bands{{1000, 1.5}}}));
    EXPECT_EQ(rig.clears, 0);
}

TEST(HearingContour, WithoutAProfileOrSwitchedOffTheBandsAreCleared) {
    ContourRig rig;
    auto noProfile = probe(rig.contour->applyDirizEraContour(true));
    ASSERT_TRUE(noProfile->done);
    // Having nothing to apply is a success carrying false, not an error.
    EXPECT_EQ(noProfile->value->value(), false);
    rig.profile = HearingPreferenceCurves{};
    auto emptyCurves = probe(rig.contour->applyDirizEraContour(true));
    EXPECT_EQ(emptyCurves->value->value(), false);
    // This profile has a band that could be applied, so the clearing that follows can only come
    // from the switch being off.
    rig.profile = HearingPreferenceCurves{{{500, 1.0}}, {}};
    auto off = probe(rig.contour->applyDirizEraContour(false));
    EXPECT_EQ(off->value->value(), false);
    // One clearing for each of the three calls: no profile, empty curves, switched off.
    EXPECT_EQ(rig.clears, 3);
    EXPECT_TRUE(rig.applied.empty());
}

TEST(HearingContour, AnUnreadableProfileFailsAndLeavesTheBandsAsTheyWere) {
    ContourRig rig;
    rig.profileError =
        "HearingProfileModel: leftFix holds an entry that is not an integer frequency with a double gain";
    auto applied = probe(rig.contour->applyDirizEraContour(true));
    ASSERT_TRUE(applied->done);
    ASSERT_FALSE(applied->value->ok());
    EXPECT_EQ(applied->value->errorMessage(), *rig.profileError);
    EXPECT_EQ(rig.clears, 0);
    EXPECT_TRUE(rig.applied.empty());
}

TEST(HearingContour, WithoutACurrentTrackOnlyTheSwitchChangesUntilTheNextQueueStarts) {
    ContourRig rig;
    rig.hasTrack = false;
    rig.profile = HearingPreferenceCurves{{{500, 1.0}}, {}};
    auto done = probe(rig.contour->setDirizEraContourEnabled(true));
    ASSERT_TRUE(done->done);
    EXPECT_EQ(rig.published, std::vector<bool>{true});
    EXPECT_TRUE(rig.applied.empty());
    EXPECT_EQ(rig.clears, 0);
    // Takes no flag, so the on state has to come from the earlier call. The band at 500 exists for
    // the left ear alone and keeps its 1.0.
    rig.contour->applySavedDirizEraContourWhenReady();  // the queue started
    EXPECT_EQ(rig.applied, (std::vector<Bands>{Bands{{500, 1.0}}}));
}

}  // namespace
}  // namespace playback_testing
