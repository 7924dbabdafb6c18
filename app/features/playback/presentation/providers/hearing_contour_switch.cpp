/*
 * Stores, publishes and applies an on/off choice through injected callbacks, each of which may be
 * empty. Switching, restoring and direct applying all end in one static coroutine, which either
 * hands combined bands on or clears them. Only the switching call waits for the restore first.
 */
#include "app/features/playback/presentation/providers/hearing_contour_switch.h"

#include "app/features/audio_dna/domain/diriz_era_calibration.h"
#include "platform/state/async_tasks.h"

namespace torvelina::playback {

HearingContourSwitch::HearingContourSwitch(HearingContourDependencies dependencies)
    : deps_(std::move(dependencies)) {}

QCoro::Task<> HearingContourSwitch::setDirizEraContourEnabled(bool enabled) {
    // The shared flag outlives this object: the destructor sets it to false, and the check after
    // the wait then returns before a member is touched.
    const auto alive = alive_;
    if (deps_.restored) {
        auto restored = deps_.restored();
        co_await restored;
        if (!alive->alive) co_return;
    }
    if (deps_.storeEnabled) deps_.storeEnabled(enabled);
    if (deps_.publishEnabled) deps_.publishEnabled(enabled);
    if (deps_.hasCurrentTrack && deps_.hasCurrentTrack())
        startDetached(applySteps(deps_, enabled), "applying the hearing contour");
}

void HearingContourSwitch::applySavedDirizEraContourWhenReady() {
    // A choice that was never stored counts as off, so the bands are cleared.
    const bool enabled = deps_.readEnabled ? deps_.readEnabled().value_or(false) : false;
    startDetached(applySteps(deps_, enabled), "applying the saved hearing contour");
}

QCoro::Task<Result<bool>> HearingContourSwitch::applyDirizEraContour(bool enabled) {
    auto applied = applySteps(deps_, enabled);
    co_return co_await applied;
}

// Works on its own copy of the dependencies, so it may outlive the switch.
QCoro::Task<Result<bool>> HearingContourSwitch::applySteps(HearingContourDependencies deps, bool enabled) {
    if (enabled && deps.readProfile) {
        auto read = deps.readProfile();
        TORVELINA_CO_TRY_ASSIGN(const std::optional<HearingPreferenceCurves> profile, co_await read);
        if (profile) {
            auto bands = audio_dna::DirizEraCalibration::combineEarCurves(profile->leftDb, profile->rightDb);
            // An empty combination falls through to the clearing below, just as a missing profile
            // does, and the result is then false.
            if (!bands.empty() && deps.applyBands) {
                auto apply = deps.applyBands(std::move(bands));
                co_await apply;
                co_return true;
            }
        }
    }
    if (deps.clearBands) {
        auto clear = deps.clearBands();
        co_await clear;
    }
    co_return false;
}

}  // namespace torvelina::playback
