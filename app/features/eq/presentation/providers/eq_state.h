#pragma once
// The live equalizer's state: the document in force with the curves drawn from it, the plan last
// applied, every effect's switch and amount, the native engine's latest report, the busy flags and
// the last error or notice. Replaced whole on every change; the curves are rebuilt only when the
// document is replaced.

#include "app/features/engine/domain/dynamic_audio_state.h"
#include "app/features/eq/domain/eq_document.h"
#include "app/features/eq/domain/eq_plan.h"
#include "app/features/eq/domain/reverb_vocabulary.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace torvelina {

using NativeState = std::shared_ptr<const native_audio::DynamicAudioState>;

// The curves the screens draw, always at 48 kHz whatever the stream's rate.
struct EqVisualModel {
    static constexpr int kResponsePointCount = 384;
    static constexpr double kSampleRateHz = 48000.0;

    QList<eq::EqParametricNode> correctionNodes;  // the user's own nodes, in order
    QList<eq::EqParametricNode> effectiveNodes;   // calibrated preset targets, then corrections
    QList<eq::EqPoint> responsePoints;            // "response_<Hz with three decimals>"
    // Each correction node's id -> the whole curve's height at the node's frequency.
    QHash<QString, double> nodeCurveGainDb;

    // Graphic and advanced documents have no nodes: no corrections, a flat response.
    static EqVisualModel of(const eq::EqDocument& document);
    bool operator==(const EqVisualModel&) const = default;
};

// The effect switches and amounts, as the preferences hold them; the defaults are a first start's.
struct EqEffectValues {
    bool isDynamicEqEnabled = false;
    double dynamicEqAmount = 0.5;  // 0..1
    bool isCompressorEnabled = false;
    double compressorAmount = 0.5;  // 0..1
    bool isCrystalEnabled = false;
    double crystalAmount = 0.7;  // 0..1
    bool isBassEnabled = false;
    double bassAmount = 0.5;  // 0..1
    bool isReverbEnabled = false;
    double reverbAmount = kDefaultReverbStrength;  // 0..1
    ReverbPreset reverbPreset = ReverbPreset::hall;
    ReverbDecay reverbDecay = ReverbDecay::medium;
    bool isFixedGainEnabled = false;
    double fixedGainDb = 3.0;  // 0..6
    bool isPeakGuardEnabled = true;

    // The amounts through their profiles' rules, the fixed gain clamped; a fixed gain that is
    // not finite gives `previousFixedGainDb`.
    EqEffectValues normalized(double previousFixedGainDb) const;
    bool operator==(const EqEffectValues&) const = default;
};

class EqState {
public:
    // The fields `copyWith` replaces; an absent one keeps its value. An explicitly given empty
    // `errorMessage` or null `dynamicAudioState` clears the field.
    struct Changes {
        std::optional<eq::EqDocument> document{};  // a new document: the curves are rebuilt
        std::optional<eq::EqPlan> appliedPlan{};
        std::optional<bool> isLoading{};
        std::optional<bool> isApplying{};
        std::optional<bool> isDynamicEqTransitioning{};
        std::optional<EqEffectValues> effects{};
        std::optional<NativeState> dynamicAudioState{};
        std::optional<std::optional<QString>> errorMessage{};
        std::optional<std::int64_t> userPresetsRevision{};
    };

    // The default document, loading, the given effect values normalised.
    static EqState initial(const EqEffectValues& effects);
    // The desktop equalizer's own document at a first start: flat parametric24, no nodes, off.
    static eq::EqDocument defaultDocument();

    const eq::EqDocument& document() const { return *document_; }
    const EqVisualModel& visualModel() const { return *visualModel_; }
    const QList<eq::EqPoint>& responsePoints() const { return visualModel_->responsePoints; }
    const std::optional<eq::EqPlan>& appliedPlan() const { return appliedPlan_; }
    bool isLoading() const { return isLoading_; }
    bool isApplying() const { return isApplying_; }
    bool isDynamicEqTransitioning() const { return isDynamicEqTransitioning_; }
    const EqEffectValues& effects() const { return effects_; }
    bool isDynamicEqEnabled() const { return effects_.isDynamicEqEnabled; }
    double dynamicEqAmount() const { return effects_.dynamicEqAmount; }
    bool isCompressorEnabled() const { return effects_.isCompressorEnabled; }
    double compressorAmount() const { return effects_.compressorAmount; }
    bool isCrystalEnabled() const { return effects_.isCrystalEnabled; }
    double crystalAmount() const { return effects_.crystalAmount; }
    bool isBassEnabled() const { return effects_.isBassEnabled; }
    double bassAmount() const { return effects_.bassAmount; }
    bool isReverbEnabled() const { return effects_.isReverbEnabled; }
    double reverbAmount() const { return effects_.reverbAmount; }
    ReverbPreset reverbPreset() const { return effects_.reverbPreset; }
    ReverbDecay reverbDecay() const { return effects_.reverbDecay; }
    bool isFixedGainEnabled() const { return effects_.isFixedGainEnabled; }
    double fixedGainDb() const { return effects_.fixedGainDb; }
    bool isPeakGuardEnabled() const { return effects_.isPeakGuardEnabled; }
    const NativeState& dynamicAudioState() const { return dynamicAudioState_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    // Moves on whenever the saved user presets change, so that watchers read them again.
    std::int64_t userPresetsRevision() const { return userPresetsRevision_; }
    // The stream's rate while the native engine reports one, else 48 kHz.
    double sampleRateHz() const;

    EqState copyWith(const Changes& changes) const;
    // Documents and engine reports compare by value; the curves follow the document.
    bool operator==(const EqState& other) const;

private:
    EqState() = default;

    std::shared_ptr<const eq::EqDocument> document_;
    std::shared_ptr<const EqVisualModel> visualModel_;
    std::optional<eq::EqPlan> appliedPlan_;
    bool isLoading_ = true;
    bool isApplying_ = false;
    bool isDynamicEqTransitioning_ = false;
    EqEffectValues effects_;
    NativeState dynamicAudioState_;
    std::optional<QString> errorMessage_;
    std::int64_t userPresetsRevision_ = 0;
};

}  // namespace torvelina
