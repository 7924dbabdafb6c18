/*
 * Reduces the engine, equalizer and volume readings to plain facts, then words those facts as
 * display steps and a verdict. The first stage decides what touches the sound and the second only
 * labels it, so a new kind of change needs a fact in one and a label in the other. Resampling is
 * the exception: it is found in the second stage, by comparing the track's rate with the output
 * rate.
 */
#include "app/features/player/domain/signal_path_steps.h"

#include "app/features/engine/domain/signal_engine_facts.h"

#include <QStringList>

#include <cmath>

namespace torvelina::player {

namespace {

// Below this the volume counts as full: the slider's own rounding never reaches it.
constexpr double kFullVolume = 0.9999;
// Balance offsets smaller than this, to either side, count as centred.
constexpr double kCentredBalanceDb = 0.05;

std::optional<QString> rateLabel(qint64 hz) {
    playback::TrackFormatInfo info;
    // An unknown rate reaches the formatter as absent rather than as 0.
    if (hz > 0) info.sampleRateHz = hz;
    return info.sampleRateLabel();
}

// A 44100 Hz track sent out at 48000 Hz gets both labels joined by an arrow and sets the flag.
// When only one rate is known its label stands unmarked and the flag stays false, as there is
// nothing to compare.
SignalPathStep rateStep(const playback::NowPlayingFormat& format, const SoundPathFacts& f,
                        const AppLocalizations& t, bool* resampled) {
    const qint64 sourceHz = format.trackInfo ? format.trackInfo->sampleRateHz.value_or(0) : 0;
    const auto source = rateLabel(sourceHz);
    const auto output = rateLabel(f.outputRateHz);
    *resampled = false;
    if (source && output) {
        // Compares the raw hertz and not the labels, so rates that happen to be worded alike still
        // count as different.
        if (sourceHz == f.outputRateHz) return {*source, {}, StepMark::good};
        *resampled = true;
        return {*source + QStringLiteral(" → ") + *output, {}, StepMark::changed};
    }
    if (source) return {*source, {}, StepMark::none};
    if (output) return {*output, {}, StepMark::none};
    return {t.signalPathUnknown(), {}, StepMark::changed};
}

}  // namespace

SoundPathFacts soundPathFacts(const SoundPathSources& in) {
    SoundPathFacts f;
    f.equalizer = in.eqActive;
    // Declared outside the engine block because the gain fact is also worked out without an
    // engine, from volume and balance alone.
    bool trackGain = false;
    if (in.engine) {
        const SignalEngineFacts engine = signalEngineFacts(*in.engine);
        f.loaded = engine.loaded;
        // While the engine does not hold the item, its other readings are ignored and the facts
        // keep their defaults, such as an output rate of 0.
        if (f.loaded) {
            f.exclusive = engine.exclusive;
            f.outputRateHz = in.engine->sampleRateHz;
            f.decoderName = in.engine->decoderName;
            f.effects = engineEffectsRunning(engine) || in.fixedGainRequested;
            f.bitPerfect = bitPerfectOutput(engine, in.eqActive, in.fixedGainRequested, in.balanceDb);
            trackGain = in.engine->trackGainDb != 0.0;
        }
    }
    // A volume of 0.5, a balance of -0.1 dB or a non-zero track gain is each enough on its own.
    f.gain = in.volume < kFullVolume || trackGain || std::fabs(in.balanceDb) >= kCentredBalanceDb;
    // The player's own volume below full scales the samples too.
    if (f.bitPerfect && f.gain) f.bitPerfect = false;
    return f;
}

SignalPathSteps signalPathSteps(const playback::NowPlayingFormat& format, const SoundPathFacts& f,
                                const AppLocalizations& t) {
    SignalPathSteps steps;
    const QString line = format.formatLine();
    steps.source = {line.isEmpty() ? t.signalPathUnknown() : line, format.codecLabel().value_or(QString()),
                    StepMark::none};
    const QString decoder = f.decoderName.value_or(QString()).trimmed();
    steps.decoder = {t.signalPathDecoderSystem(), f.loaded ? decoder : QString(), StepMark::none};

    bool resampled = false;
    steps.rate = rateStep(format, f, t, &resampled);

    QStringList shaping;
    if (f.equalizer) shaping << t.navEqualizer();
    if (f.effects) shaping << t.signalPathEffects();
    if (f.gain) shaping << t.volume();
    steps.processing = shaping.isEmpty()
                           ? SignalPathStep{t.signalPathProcessingOff(), {}, StepMark::good}
                           : SignalPathStep{shaping.join(QStringLiteral(", ")), {}, StepMark::changed};

    steps.output = {format.outputLabel, {}, f.bitPerfect ? StepMark::good : StepMark::changed};

    // Works on a copy because resampling belongs in the verdict but not in the processing step.
    // With the equalizer on and the rate changed, that step names one change and the verdict two.
    QStringList changes = shaping;
    if (resampled) changes << t.signalPathResampling();
    steps.clean = changes.isEmpty();
    steps.verdict = steps.clean ? t.signalPathVerdictClean()
                                : t.signalPathVerdictChanged(changes.join(QStringLiteral(", ")));
    return steps;
}

}  // namespace torvelina::player
