/*
 * Builds the equalizer's immutable state and the drawing model derived from its document. A state
 * starts in initial() and changes only by copyWith(), which returns a new value and shares the
 * document and model with the old one unless the document changes. Effect values pass through
 * normalized() on both ways in, so a state holds bounded ones.
 */
#include "app/features/eq/presentation/providers/eq_state.h"

#include "app/features/eq/domain/crystal_flow_visual_state.h"
#include "app/features/eq/domain/dynamic_eq_profile.h"
#include "app/features/eq/domain/eq_layers.h"
#include "app/features/eq/domain/parametric_eq_response.h"
#include "app/features/eq/domain/wideband_compressor_profile.h"

#include <algorithm>
#include <cmath>

namespace torvelina {

using eq::EqDocument;
using eq::EqLayers;

// Computes all that is drawn from the document at one fixed rate, kSampleRateHz, so the curve does
// not depend on the rate of the stream being played.
EqVisualModel EqVisualModel::of(const EqDocument& document) {
    const QList<eq::EqParametricNode>& nodes = document.parametricNodes();
    EqVisualModel model;
    model.correctionNodes = EqLayers::corrections(nodes);
    model.effectiveNodes = EqLayers::effectiveNodes(nodes, kSampleRateHz);
    QList<audio::ParametricEqBand> bands;
    bands.reserve(model.effectiveNodes.size());
    for (const eq::EqParametricNode& node : model.effectiveNodes) bands.append(EqLayers::asBand(node));
    const eq::DesignedEqResponse response(bands, kSampleRateHz);
    for (const eq::ParametricEqResponsePoint& p : response.sampleLogarithmic(kResponsePointCount))
        model.responsePoints.append({QStringLiteral("response_") + QString::number(p.frequencyHz, 'f', 3),
                                     p.frequencyHz, p.gainDb, true});
    // A node's height is the gain of the whole curve at its frequency, not the node's own gain, so
    // where neighbours overlap the node still lies on the drawn line.
    for (const eq::EqParametricNode& node : model.correctionNodes)
        model.nodeCurveGainDb.insert(node.id, response.gainDbAt(node.frequencyHz));
    return model;
}

// The fixed gain needs the previous value as a fallback, since a number that is not finite has no
// nearest bound.
EqEffectValues EqEffectValues::normalized(double previousFixedGainDb) const {
    EqEffectValues v = *this;
    v.dynamicEqAmount = native_audio::DynamicEqProfile::normalizeAmount(dynamicEqAmount);
    v.compressorAmount = native_audio::WidebandCompressorProfile::normalizeAmount(compressorAmount);
    v.crystalAmount = CrystalFlowVisualState::unit(crystalAmount);
    v.bassAmount = CrystalFlowVisualState::unit(bassAmount);
    v.reverbAmount = CrystalFlowVisualState::unit(reverbAmount);
    // The finite test must come before the clamp, which would let a NaN through. With a previous
    // gain of 3.0, NaN gives 3.0, while 7.5 gives 6.0 and -1 gives 0.0.
    v.fixedGainDb = std::clamp(std::isfinite(fixedGainDb) ? fixedGainDb : previousFixedGainDb, 0.0, 6.0);
    return v;
}

EqDocument EqState::defaultDocument() {
    return EqDocument::flat(eq::EqMode::parametric24, QStringLiteral("TORVELINA FLUID EQ"),
                            QStringLiteral("torvelina_fluid_nodes_v2"));
}

// Sets the document and its model from the start, because the comparison below dereferences the
// document without a null test.
EqState EqState::initial(const EqEffectValues& effects) {
    EqState state;
    state.document_ = std::make_shared<const EqDocument>(defaultDocument());
    state.visualModel_ = std::make_shared<const EqVisualModel>(EqVisualModel::of(*state.document_));
    state.effects_ = effects.normalized(EqEffectValues{}.fixedGainDb);
    return state;
}

// The engine's reported rate counts only when it is above zero; without such a report the rate is
// 48000 Hz.
double EqState::sampleRateHz() const {
    if (dynamicAudioState_ && dynamicAudioState_->sampleRateHz > 0)
        return static_cast<double>(dynamicAudioState_->sampleRateHz);
    return 48000.0;
}

// A field left empty in the changes keeps its present value. The model is costly to build, so it
// is rebuilt only with a new document, and always together with it.
EqState EqState::copyWith(const Changes& changes) const {
    EqState next = *this;
    if (changes.document) {
        next.document_ = std::make_shared<const EqDocument>(*changes.document);
        next.visualModel_ = std::make_shared<const EqVisualModel>(EqVisualModel::of(*next.document_));
    }
    // An empty plan means no change, so a copy cannot take an applied plan away.
    if (changes.appliedPlan) next.appliedPlan_ = changes.appliedPlan;
    if (changes.isLoading) next.isLoading_ = *changes.isLoading;
    if (changes.isApplying) next.isApplying_ = *changes.isApplying;
    if (changes.isDynamicEqTransitioning) next.isDynamicEqTransitioning_ = *changes.isDynamicEqTransitioning;
    if (changes.effects) next.effects_ = changes.effects->normalized(effects_.fixedGainDb);
    // Here the optional wraps a value that may itself be null, so a change can also clear the
    // report.
    if (changes.dynamicAudioState) next.dynamicAudioState_ = *changes.dynamicAudioState;
    if (changes.errorMessage) next.errorMessage_ = *changes.errorMessage;
    if (changes.userPresetsRevision) next.userPresetsRevision_ = *changes.userPresetsRevision;
    return next;
}

// The visual model is left out because it follows from the document. Shared pointers are compared
// first, which spares the deep comparison for copies that kept the same document.
bool EqState::operator==(const EqState& other) const {
    // Two reports are the same when both are null or when their contents match, so a new report
    // object with equal values is no change.
    const auto sameReport = [](const NativeState& a, const NativeState& b) {
        return a == b || (a && b && *a == *b);
    };
    return (document_ == other.document_ || *document_ == *other.document_) &&
           appliedPlan_ == other.appliedPlan_ && isLoading_ == other.isLoading_ &&
           isApplying_ == other.isApplying_ && isDynamicEqTransitioning_ == other.isDynamicEqTransitioning_ &&
           effects_ == other.effects_ && sameReport(dynamicAudioState_, other.dynamicAudioState_) &&
           errorMessage_ == other.errorMessage_ && userPresetsRevision_ == other.userPresetsRevision_;
}

}  // namespace torvelina
