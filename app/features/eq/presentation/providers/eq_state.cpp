#include "app/features/windows/presentation/providers/windows_eq_state.h"

#include "app/features/windows/audio/eq/parametric_eq_response.h"
#include "app/features/windows/audio/eq/windows_eq_layers.h"
#include "app/features/windows/audio/windows_dynamic_eq_profile.h"
#include "app/features/windows/audio/windows_wideband_compressor_profile.h"
#include "app/features/windows/presentation/widgets/crystal_flow_visual_state.h"

#include <algorithm>
#include <cmath>

namespace torvelina {

using eq::WindowsEqDocument;
using eq::WindowsEqLayers;

WindowsEqVisualModel WindowsEqVisualModel::of(const WindowsEqDocument& document) {
    const QList<eq::WindowsEqParametricNode>& nodes = document.parametricNodes();
    WindowsEqVisualModel model;
    model.correctionNodes = WindowsEqLayers::corrections(nodes);
    model.effectiveNodes = WindowsEqLayers::effectiveNodes(nodes, kSampleRateHz);
    QList<audio::ParametricEqBand> bands;
    bands.reserve(model.effectiveNodes.size());
    for (const eq::WindowsEqParametricNode& node : model.effectiveNodes)
        bands.append(WindowsEqLayers::asBand(node));
    const eq::DesignedEqResponse response(bands, kSampleRateHz);
    for (const eq::ParametricEqResponsePoint& p : response.sampleLogarithmic(kResponsePointCount))
        model.responsePoints.append({QStringLiteral("response_") + QString::number(p.frequencyHz, 'f', 3),
                                     p.frequencyHz, p.gainDb, true});
    for (const eq::WindowsEqParametricNode& node : model.correctionNodes)
        model.nodeCurveGainDb.insert(node.id, response.gainDbAt(node.frequencyHz));
    return model;
}

WindowsEqEffectValues WindowsEqEffectValues::normalized(double previousFixedGainDb) const {
    WindowsEqEffectValues v = *this;
    v.dynamicEqAmount = native_audio::WindowsDynamicEqProfile::normalizeAmount(dynamicEqAmount);
    v.compressorAmount = native_audio::WindowsWidebandCompressorProfile::normalizeAmount(compressorAmount);
    v.crystalAmount = CrystalFlowVisualState::unit(crystalAmount);
    v.bassAmount = CrystalFlowVisualState::unit(bassAmount);
    v.reverbAmount = CrystalFlowVisualState::unit(reverbAmount);
    v.fixedGainDb = std::clamp(std::isfinite(fixedGainDb) ? fixedGainDb : previousFixedGainDb, 0.0, 6.0);
    return v;
}

WindowsEqDocument WindowsEqState::defaultDocument() {
    return WindowsEqDocument::flat(eq::WindowsEqMode::parametric24, QStringLiteral("TORVELINA FLUID EQ"),
                                   QStringLiteral("torvelina_fluid_nodes_v2"));
}

WindowsEqState WindowsEqState::initial(const WindowsEqEffectValues& effects) {
    WindowsEqState state;
    state.document_ = std::make_shared<const WindowsEqDocument>(defaultDocument());
    state.visualModel_ =
        std::make_shared<const WindowsEqVisualModel>(WindowsEqVisualModel::of(*state.document_));
    state.effects_ = effects.normalized(WindowsEqEffectValues{}.fixedGainDb);
    return state;
}

double WindowsEqState::sampleRateHz() const {
    if (dynamicAudioState_ && dynamicAudioState_->sampleRateHz > 0)
        return static_cast<double>(dynamicAudioState_->sampleRateHz);
    return 48000.0;
}

WindowsEqState WindowsEqState::copyWith(const Changes& changes) const {
    WindowsEqState next = *this;
    if (changes.document) {
        next.document_ = std::make_shared<const WindowsEqDocument>(*changes.document);
        next.visualModel_ =
            std::make_shared<const WindowsEqVisualModel>(WindowsEqVisualModel::of(*next.document_));
    }
    if (changes.appliedPlan) next.appliedPlan_ = changes.appliedPlan;
    if (changes.isLoading) next.isLoading_ = *changes.isLoading;
    if (changes.isApplying) next.isApplying_ = *changes.isApplying;
    if (changes.isDynamicEqTransitioning) next.isDynamicEqTransitioning_ = *changes.isDynamicEqTransitioning;
    if (changes.effects) next.effects_ = changes.effects->normalized(effects_.fixedGainDb);
    if (changes.dynamicAudioState) next.dynamicAudioState_ = *changes.dynamicAudioState;
    if (changes.errorMessage) next.errorMessage_ = *changes.errorMessage;
    if (changes.userPresetsRevision) next.userPresetsRevision_ = *changes.userPresetsRevision;
    return next;
}

bool WindowsEqState::operator==(const WindowsEqState& other) const {
    const auto sameReport = [](const WindowsNativeState& a, const WindowsNativeState& b) {
        return a == b || (a && b && *a == *b);
    };
    return (document_ == other.document_ || *document_ == *other.document_) &&
           appliedPlan_ == other.appliedPlan_ && isLoading_ == other.isLoading_ &&
           isApplying_ == other.isApplying_ && isDynamicEqTransitioning_ == other.isDynamicEqTransitioning_ &&
           effects_ == other.effects_ && sameReport(dynamicAudioState_, other.dynamicAudioState_) &&
           errorMessage_ == other.errorMessage_ && userPresetsRevision_ == other.userPresetsRevision_;
}

}  // namespace torvelina
