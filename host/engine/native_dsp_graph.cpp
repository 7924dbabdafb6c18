/*
 * Checks a configuration, builds the nodes it asks for at one sample rate, and then runs
 * interleaved stereo floats through them in place. The preamp, the section counts and the
 * coefficients are checked before the graph is allocated; the other nodes can still refuse their
 * settings when they are created, which fails the whole build. A node that is switched off or does
 * not support the rate leaves its optional empty. Processing, reset and telemetry go by that
 * optional alone, not by the configuration's flags.
 */
#include "host/engine/native_dsp_graph.h"

#include <cmath>
#include <string>
#include <vector>

namespace torvelina::engine {
namespace {

// A linear factor, not decibels: 4.0 is about +12 dB, and 0.0 is allowed and gives silence.
constexpr double kMaximumPreampLinear = 4.0;
// At or below this level the reverb is not built at all, so reverbActive() is false even when the
// settings enable it.
constexpr double kMinimumReverbWet = 1e-9;
constexpr float kPreampTolerance = 1e-7f;
constexpr const char* kNodeFailedPrefix = "Native Dynamic EQ configuration failed: ";
// The rates the dynamic EQ, the compressor and the limiter are built for. A track outside them
// plays without those nodes (their flags in the state say so) rather than not at all.
constexpr double kLowestNodeRateHz = 8000.0;
constexpr double kHighestNodeRateHz = 768000.0;

// Both limits are included: 8000 and 768000 pass, 7999 does not.
bool nodesCarry(double sampleRateHz) {
    return std::isfinite(sampleRateHz) && sampleRateHz >= kLowestNodeRateHz &&
           sampleRateHz <= kHighestNodeRateHz;
}

// An empty list passes. A single NaN or infinity would enter a recursive filter's state and stay
// in its output, hence the check before any cascade is made.
bool allFinite(const std::vector<dsp::BiquadSection>& sections) {
    for (const dsp::BiquadSection& s : sections) {
        if (!std::isfinite(s.b0) || !std::isfinite(s.b1) || !std::isfinite(s.b2) || !std::isfinite(s.a1) ||
            !std::isfinite(s.a2)) {
            return false;
        }
    }
    return true;
}

// Moves a created node into its slot. On failure the slot stays empty and the node's message is
// passed on behind the prefix.
template <class Node>
Result<void> emplaceNode(std::optional<Node>& slot, Result<Node> built) {
    if (!built) return Result<void>::failure(kNodeFailedPrefix + built.errorMessage());
    slot.emplace(std::move(built).value());
    return {};
}

}  // namespace

// The checks run in a fixed order and the first that fails gives the text. Crystal and bass lists
// are checked even when their group is disabled.
Result<std::unique_ptr<NativeDspGraph>> NativeDspGraph::build(const NativeDspConfig& config,
                                                              std::uint32_t sampleRateHz) {
    using R = Result<std::unique_ptr<NativeDspGraph>>;
    // NaN is neither below 0 nor above 4, so the two comparisons alone would let it through.
    if (!std::isfinite(config.preampLinear) || config.preampLinear < 0.0 ||
        config.preampLinear > kMaximumPreampLinear) {
        return R::failure("Native preamp is outside the supported range.");
    }
    // The limit is 32 + 8 = 40, so a list of 41 sections is refused.
    if (config.staticSections.size() > kMaximumStaticSections) {
        return R::failure("Native static EQ section budget exceeded.");
    }
    if (config.crystal.sections.size() > kMaximumSectionsPerList) {
        return R::failure("Native Crystal section budget exceeded.");
    }
    if (config.bass.sections.size() > kMaximumSectionsPerList) {
        return R::failure("Native Bass section budget exceeded.");
    }
    if (!allFinite(config.staticSections)) {
        return R::failure("Native static EQ contains non-finite coefficients.");
    }
    if (!allFinite(config.crystal.sections)) {
        return R::failure("Native Crystal contains non-finite coefficients.");
    }
    if (!allFinite(config.bass.sections)) {
        return R::failure("Native Bass contains non-finite coefficients.");
    }

    const double rate = static_cast<double>(sampleRateHz);
    // The constructor is private, which rules out make_unique. The owner frees the half-built
    // graph on the early returns below.
    std::unique_ptr<NativeDspGraph> graph(new NativeDspGraph());
    graph->preamp_ = static_cast<float>(config.preampLinear);
    graph->staticCascade_ = dsp::BiquadCascade(config.staticSections);
    const bool nodesCarried = nodesCarry(rate);
    if (config.dynamic.enabled && nodesCarried) {
        auto done = emplaceNode(graph->dynamicEq_, dsp::DynamicEqBank::create(config.dynamic, rate));
        if (!done) return R::failure(done.errorMessage());
    }
    if (config.compressor.enabled && nodesCarried) {
        const dsp::WidebandCompressorSettings& c = config.compressor;
        // The values are matched by position, so their order must follow the declaration of the
        // settings type.
        const dsp::WidebandCompressorSettings settings{
            c.enabled, c.thresholdDbfs, c.ratio, c.kneeDb, c.attackMs, c.releaseMs, c.maximumReductionDb};
        auto done = emplaceNode(graph->compressor_, dsp::WidebandCompressor::create(settings, rate));
        if (!done) return R::failure(done.errorMessage());
    }
    graph->bassEnabled_ = config.bass.enabled;
    graph->crystalEnabled_ = config.crystal.enabled;
    // An enabled group with no sections gets no cascade, yet bassEnabled() still reports true: it
    // reflects the switch, not the node.
    if (config.bass.enabled && !config.bass.sections.empty()) {
        graph->bassCascade_.emplace(config.bass.sections);
    }
    if (config.crystal.enabled && !config.crystal.sections.empty()) {
        graph->crystalCascade_.emplace(config.crystal.sections);
    }
    const dsp::ReverbSettings& reverb = config.reverb;
    // The reverb has its own rate test and does not depend on `nodesCarried`.
    if (reverb.enabled && reverb.wet > kMinimumReverbWet &&
        dsp::AlgorithmicReverbStereo::isSupportedRate(rate)) {
        auto done = emplaceNode(graph->reverb_, dsp::AlgorithmicReverbStereo::create(reverb, rate));
        if (!done) return R::failure(done.errorMessage());
    }
    if (config.limiter.enabled && nodesCarried) {
        auto done = emplaceNode(graph->limiter_, dsp::PeakLimiter::create(config.limiter, rate));
        if (!done) return R::failure(done.errorMessage());
    }
    return graph;
}

// The order of the calls is the order of the sound. The limiter comes last so that it acts on the
// result of all the gains before it.
void NativeDspGraph::process(float* stereoFrames, std::uint32_t frames) noexcept {
    if (stereoFrames == nullptr || frames == 0) return;
    // A factor of 1 within the tolerance skips the loop; otherwise 256 frames mean 512 samples to
    // scale.
    if (std::fabs(preamp_ - 1.0f) > kPreampTolerance) {
        for (std::uint32_t i = 0; i < frames * 2; ++i) stereoFrames[i] *= preamp_;
    }
    staticCascade_.process(stereoFrames, frames);
    if (dynamicEq_) dynamicEq_->process(stereoFrames, frames);
    if (compressor_) compressor_->process(stereoFrames, frames);
    if (bassCascade_) bassCascade_->process(stereoFrames, frames);
    if (crystalCascade_) crystalCascade_->process(stereoFrames, frames);
    if (reverb_) reverb_->process(stereoFrames, frames);
    if (limiter_) limiter_->process(stereoFrames, frames);
}

void NativeDspGraph::reset() noexcept {
    staticCascade_.reset();
    if (dynamicEq_) dynamicEq_->reset();
    if (compressor_) compressor_->reset();
    if (bassCascade_) bassCascade_->reset();
    if (crystalCascade_) crystalCascade_->reset();
    if (reverb_) reverb_->reset();
    if (limiter_) limiter_->reset();
}

// An absent node resets its telemetry, so values stored earlier do not linger.
void NativeDspGraph::reportTelemetry(DspTelemetry& telemetry) const noexcept {
    if (dynamicEq_) {
        const auto levels = dynamicEq_->telemetry();
        const auto& settings = dynamicEq_->bandSettings();
        std::array<DynamicBandTelemetry, kDynamicBandCount> bands{};
        std::size_t lowest = 0;
        bool anyLearning = false;
        for (std::size_t i = 0; i < bands.size() && i < levels.size(); ++i) {
            bands[i] = {settings[i].frequencyHz,   settings[i].quality,   settings[i].maximumCutDb,
                        levels[i].detectorLevelDb, levels[i].thresholdDb, levels[i].requestedGainDb,
                        levels[i].appliedGainDb,   levels[i].isLearning,  dynamicEq_->bandBypassed(i)};
            // The lowest gain is the deepest cut: for -1, -6 and -3 dB the second band wins. On a
            // tie the earlier band stays.
            if (levels[i].appliedGainDb < levels[lowest].appliedGainDb) lowest = i;
            anyLearning = anyLearning || levels[i].isLearning;
        }
        // The summary copies the deepest-cutting band, but its learning flag is true if any band
        // is learning.
        DynamicBandTelemetry summary = bands[lowest];
        summary.isLearning = anyLearning;
        telemetry.storeDynamic(summary, bands);
    } else {
        telemetry.resetDynamic();
    }
    if (compressor_) {
        const auto levels = compressor_->telemetry();
        telemetry.storeCompressor(levels.detectorLevelDb, levels.requestedGainDb, levels.appliedGainDb);
    } else {
        telemetry.resetCompressor();
    }
    telemetry.storeLimiter(limiter_ ? limiter_->gainReductionDb() : 0.0);
}

}  // namespace torvelina::engine
