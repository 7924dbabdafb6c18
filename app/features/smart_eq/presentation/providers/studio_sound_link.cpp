/*
 * Carries the studio's changes into the container's EqController and reads that equalizer's
 * spectrum and levels back. Each change method fetches the controller anew and passes it, with its
 * keep-alive handle, to a static coroutine, so the steps use no member of the link while they run.
 * The handle keeps the object in memory, yet it can be disposed during a wait, which is why the
 * steps ask disposed() before going on. Documents also carry a number from a shared counter, so
 * that an overtaken one can stop.
 */
#include "app/features/smart_eq/presentation/providers/studio_sound_link.h"

#include "app/core/logging/log.h"
#include "app/features/eq/domain/eq_frequency_sets.h"
#include "app/features/eq/presentation/pages/equalizer_visuals.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/smart_eq/domain/simple_eq_projection.h"

#include "platform/state/async_tasks.h"

namespace torvelina::smart_eq {

namespace {

// A graphic curve as the equalizer that plays takes it: each band that is not flat becomes the
// peak the graphic surface means (its frequency, gain and band width), so what is heard is the
// graphic curve itself; with more such bands than the equalizer holds nodes, the nodes that
// follow the curve instead.
QList<eq::EqParametricNode> heardGraphicNodes(const eq::EqDocument& graphic, const eq::EqDocument& heard) {
    const QList<double>& frequencies = eq::EqFrequencySets::forMode(graphic.mode());
    QList<double> gains;
    QList<eq::EqParametricNode> peaks;
    for (qsizetype j = 0; j < graphic.graphicPoints().size() && j < frequencies.size(); ++j) {
        const eq::EqPoint& point = graphic.graphicPoints()[j];
        // A disabled point counts as 0 dB. Its gain is still appended, so that gains and
        // frequencies keep matching by index when both go to the projection below.
        const double gain = point.enabled ? point.gainDb : 0.0;
        gains.append(gain);
        if (SimpleEqProjection::isFlatGain(gain)) continue;
        // The id comes from the band's index, so flat bands leave gaps: with only bands 0 and 3
        // raised the ids are studio_band_0 and studio_band_3.
        peaks.append({QStringLiteral("studio_band_%1").arg(j), eq::EqFilterType::peak, frequencies[j], gain,
                      eq::EqFrequencySets::qualityAt(frequencies, j), 1.0, true});
    }
    // The limit is that of the mode the playing equalizer is in, not that of the graphic curve. If
    // it holds 10 nodes, 10 peaks pass as they are and 11 go to the projection.
    if (peaks.size() <= eq::controlCountOf(heard.mode())) return peaks;
    return SimpleEqProjection::toParametricNodes(frequencies, gains);
}

}  // namespace

QCoro::Task<Result<void>> DesktopEqSoundLink::bass(bool on, double amount) {
    EqController& eq = container_->notifier(eqProvider);
    return sectionSteps(eq.keepAlive(), &eq, Section::bass, on, amount);
}

QCoro::Task<Result<void>> DesktopEqSoundLink::crystal(bool on, double amount) {
    EqController& eq = container_->notifier(eqProvider);
    return sectionSteps(eq.keepAlive(), &eq, Section::crystal, on, amount);
}

QCoro::Task<Result<void>> DesktopEqSoundLink::reverb(ReverbState state) {
    EqController& eq = container_->notifier(eqProvider);
    return reverbSteps(eq.keepAlive(), &eq, state);
}

QCoro::Task<Result<void>> DesktopEqSoundLink::document(eq::EqDocument document) {
    EqController& eq = container_->notifier(eqProvider);
    // Numbered before the steps start. If document 1 is still waiting when document 2 arrives, the
    // counter reads 2, and document 1 sees on resuming that it is no longer the latest.
    const std::uint64_t mine = ++*latestDocument_;
    return documentSteps(eq.keepAlive(), &eq, std::move(document), latestDocument_, mine);
}

std::optional<QList<double>> DesktopEqSoundLink::spectrum() const {
    const NativeState& engine = container_->read(eqProvider).dynamicAudioState();
    if (!hasLiveEngineSpectrum(engine)) return std::nullopt;
    return engine->spectrum;
}

std::optional<DspTelemetryFrame> DesktopEqSoundLink::levels() const {
    const NativeState& engine = container_->read(eqProvider).dynamicAudioState();
    // The state can be null, so that is tested before its fields are read.
    if (!engine || !engine->loaded || !engine->playing) return std::nullopt;
    return DspTelemetryFrame{.isDspSource = false,
                             .peakL = engine->channelPeakLeft,
                             .peakR = engine->channelPeakRight,
                             .rmsL = engine->channelRmsLeft,
                             .rmsR = engine->channelRmsRight};
}

void DesktopEqSoundLink::askForSpectrum() {
    // The engine analyses only on its own path; asking takes what plays there where it can.
    startDetached(container_->notifier(eqProvider).ensureSpectrumAnalyzer(), "asking for the live spectrum");
}

QCoro::Task<Result<void>> DesktopEqSoundLink::sectionSteps(std::shared_ptr<void> alive, EqController* eq,
                                                           Section section, bool on, double amount) {
    (void)alive;
    const bool isBass = section == Section::bass;
    if (on) {
        auto committed = isBass ? eq->commitBassAmount(amount) : eq->commitCrystalAmount(amount);
        // The amount goes in before the switch, so an effect that is being turned on starts with
        // its new amount. A failed commit returns here and never reaches the switch below.
        TORVELINA_CO_TRY(co_await std::move(committed));
        if (eq->disposed()) co_return {};
    }
    // Read after the commit, so a switch that already stands as wanted is not set again.
    const bool enabled = isBass ? eq->state().isBassEnabled() : eq->state().effects().isCrystalEnabled;
    if (enabled != on) {
        auto switched = isBass ? eq->setBassEnabled(on) : eq->setCrystalEnabled(on);
        co_await std::move(switched);
    }
    co_return {};
}

QCoro::Task<Result<void>> DesktopEqSoundLink::reverbSteps(std::shared_ptr<void> alive, EqController* eq,
                                                          ReverbState state) {
    (void)alive;
    // Preset, decay and amount go in before the switch, and a failure in one of them ends the
    // steps there. Decay is handed over without the comparison that spares the other settings a
    // needless call.
    if (eq->state().reverbPreset() != state.preset) TORVELINA_CO_TRY(co_await eq->setReverbPreset(state.preset));
    if (eq->disposed()) co_return {};
    TORVELINA_CO_TRY(co_await eq->setReverbDecay(state.decay));
    if (eq->disposed()) co_return {};
    if (eq->state().reverbAmount() != state.intensity)
        TORVELINA_CO_TRY(co_await eq->commitReverbAmount(state.intensity));
    if (eq->disposed()) co_return {};
    if (eq->state().isReverbEnabled() != state.isEnabled) co_await eq->setReverbEnabled(state.isEnabled);
    co_return {};
}

QCoro::Task<Result<void>> DesktopEqSoundLink::documentSteps(std::shared_ptr<void> alive, EqController* eq,
                                                            eq::EqDocument document,
                                                            std::shared_ptr<std::uint64_t> latest, std::uint64_t mine) {
    (void)alive;
    QList<eq::EqParametricNode> nodes = document.parametricNodes();
    if (eq::familyOf(document.mode()) == eq::EqFamily::graphic) nodes = heardGraphicNodes(document, eq->state().document());
    // The switch is set only when it differs. Its wait is the one point before the curve goes in
    // where a newer document can arrive, hence the counter check inside this branch.
    if (eq->state().document().enabled() != document.enabled()) {
        co_await eq->setEnabled(document.enabled());
        if (eq->disposed() || *latest != mine) co_return {};
    }
    // The curve goes in as a preset would: name and nodes, applied to both paths and stored.
    eq::EqDocument::Fields curve = eq->state().document().fields();
    // The fields were copied after the switch was set, so they hold its new value. Everything but
    // the name and nodes stays as the playing equalizer has it.
    curve.name = document.name();
    curve.parametricNodes = std::move(nodes);
    Result<eq::EqDocument> preset = eq::EqDocument::checked(std::move(curve));
    if (!preset) {
        Log::warning(QStringLiteral("Smart EQ: the studio's curve was not taken by the equalizer that plays"),
                     QString::fromStdString(preset.errorMessage()));
        co_return preset.error();
    }
    co_await eq->applyUserPreset(std::move(preset.value()));
    co_return {};
}

}  // namespace torvelina::smart_eq
