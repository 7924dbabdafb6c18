#include "app/features/windows/audio/windows_section_effect_profile.h"

#include "app/core/audio/parametric_eq/parametric_eq_designer.h"
#include "app/features/windows/presentation/widgets/crystal_flow_visual_state.h"

namespace torvelina::native_audio {

namespace {

constexpr double kDrawingRateHz = 48000.0;

}  // namespace

WindowsSectionEffectSettings WindowsSectionEffectProfile::settingsFor(bool enabled, double amount,
                                                                      double sampleRateHz) const {
    WindowsSectionEffectSettings settings;
    settings.enabled = enabled;
    settings.amount = CrystalFlowVisualState::unit(amount);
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

double WindowsSectionEffectProfile::responseDbAt(double amount, double frequencyHz) const {
    double sum = 0.0;
    for (const eq::WindowsEqPlanSection& section : settingsFor(true, amount, kDrawingRateHz).sections)
        sum += section.coefficients.magnitudeDb(frequencyHz, kDrawingRateHz);
    return sum;
}

}  // namespace torvelina::native_audio
