/*
 * Scales a constant band table by an amount and designs the result into equalizer sections.
 * settingsFor does this for a given stream rate; responseDbAt runs the same path at a fixed rate
 * and sums the sections, so the drawn curve comes from the same design step.
 */
#include "app/features/eq/domain/section_effect_profile.h"

#include "app/core/audio/parametric_eq/parametric_eq_designer.h"
#include "app/features/eq/domain/crystal_flow_visual_state.h"

namespace torvelina::native_audio {

namespace {

constexpr double kDrawingRateHz = 48000.0;

}  // namespace

SectionEffectSettings SectionEffectProfile::settingsFor(bool enabled, double amount,
                                                        double sampleRateHz) const {
    SectionEffectSettings settings;
    settings.enabled = enabled;
    settings.amount = CrystalFlowVisualState::unit(amount);
    // The early return keeps the flag and the normalized amount, with the sections and headroom
    // left at their defaults.
    if (!enabled || settings.amount <= kSilentEffectAmount) return settings;
    // The profile's bands are constants scaled by a unit amount: finite, so they always design.
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const audio::ParametricEqBand band = bands[i].copyWith(bands[i].gainDb * settings.amount);
        settings.sections.append({QString::fromLatin1(sectionIdPrefix) + QString::number(i), band,
                                  audio::ParametricEqDesigner::design(band, sampleRateHz).value()});
    }
    settings.headroomDb = headroomDbAtFullAmount * settings.amount;
    return settings;
}

double SectionEffectProfile::responseDbAt(double amount, double frequencyHz) const {
    double sum = 0.0;
    // Binding the loop to a member of the returned temporary keeps the settings alive until the
    // loop ends. The sections are designed anew on each call, so drawing many frequencies repeats
    // that work.
    for (const eq::EqPlanSection& section : settingsFor(true, amount, kDrawingRateHz).sections)
        sum += section.coefficients.magnitudeDb(frequencyHz, kDrawingRateHz);
    return sum;
}

}  // namespace torvelina::native_audio
