/*
 * Turns one snapshot of inputs into the texts, tones and rows of the signal path pane.
 * signalPathView first reduces the inputs to SignalFacts, which separates what the engine reports
 * as running from what is merely requested. The stage texts and the status rows are then built
 * from those same facts, so they agree on what is loaded or exclusive. SignalPath::preview
 * supplies the default wording, which a format line or exclusive output replaces. Nothing is kept
 * between calls.
 */
#include "app/features/desktop/domain/signal_path_view.h"

namespace torvelina {

namespace {

using native_audio::DynamicAudioState;

// The facts every text below is made from, derived once per view.
struct SignalFacts {
    // Empty without a dynamicState. The flags below turn true only when this is set, and that
    // makes every later `f.engine->` read behind one of them valid.
    std::optional<SignalEngineFacts> engine;
    bool loaded = false, exclusive = false;
    bool nativeDynamic = false, nativeCompressor = false, nativeBass = false, nativeCrystal = false,
         nativeReverb = false;
    bool fixedGainActive = false;
    bool effectsQueued = false;

    explicit SignalFacts(const SignalPathInputs& in) {
        if (in.dynamicState) {
            engine = signalEngineFacts(*in.dynamicState);
            loaded = engine->loaded;
            exclusive = engine->exclusive;
            nativeDynamic = engine->dynamic;
            nativeCompressor = engine->compressor;
            nativeBass = engine->bass;
            nativeCrystal = engine->crystal;
            nativeReverb = engine->reverb;
        }
        // Fixed gain is not read from an engine flag: a request counts as active as soon as the
        // engine holds an item.
        fixedGainActive = loaded && in.fixedGainRequested;
        // Covers only the time before an item is loaded. Afterwards a requested effect that is not
        // running still reads QUEUED in its own row, but no longer sets this flag.
        effectsQueued = !loaded && (in.dynamicRequested || in.compressorRequested || in.fixedGainRequested ||
                                    in.gravityRequested || in.crystalRequested || in.reverbRequested);
    }
};

QString staticEq(int sectionCount) { return QStringLiteral("FLUID EQ · %1 STATIC").arg(sectionCount); }

// With 10 sections, fixed gain and a running compressor, a loaded item reads "FLUID EQ · 10 STATIC
// + FIXED GAIN + COMP". Before loading, an active equalizer with reverb requested reads "FLUID EQ
// · 10 STATIC + FX QUEUED".
QString processingText(const SignalPathInputs& in, const SignalFacts& f) {
    if (f.loaded) {
        // Shown whenever the engine holds the item: its static stage runs even when flat.
        QString text = staticEq(in.sectionCount);
        if (in.fixedGainRequested) text += QStringLiteral(" + FIXED GAIN");
        if (f.nativeDynamic) text += QStringLiteral(" + %1 DYN").arg(f.engine->dynamicBandCount);
        if (f.nativeCompressor) text += QStringLiteral(" + COMP");
        if (f.nativeBass) text += QStringLiteral(" + ZIDIZOV");
        if (f.nativeCrystal) text += QStringLiteral(" + VIZADIV");
        if (f.nativeReverb) text += QStringLiteral(" + REVERB");
        return text;
    }
    // Here the equalizer is named only when it is active, unlike the loaded case above.
    if (f.effectsQueued)
        return (in.active ? staticEq(in.sectionCount) + QStringLiteral(" + ") : QString()) +
               QStringLiteral("FX QUEUED");
    return in.active ? staticEq(in.sectionCount) : QStringLiteral("DIRECT / BYPASS");
}

QString outputText(const SignalPath& path, const SignalFacts& f, const QString& dacShort) {
    if (!f.exclusive) return path.outputLabel();
    // The engine's own device name comes first; `dacShort` steps in when that name is missing or
    // only spaces.
    const QString device = f.engine->deviceName.value_or(QString()).trimmed();
    return QStringLiteral("ALSA EXCLUSIVE | %1 | %2 Hz · %3-bit")
        .arg(device.isEmpty() ? dacShort : device)
        .arg(f.engine->sampleRateHz)
        .arg(f.engine->outputBits);
}

// `ok` wins when both are true, as for a loaded item, so callers need not exclude one from the
// other.
SignalTone signalTone(bool ok, bool pending) {
    return ok ? SignalTone::ok : pending ? SignalTone::pending : SignalTone::grey;
}

// Two decimals whatever the value: -3.5 gives "-3.50 dB".
QString signalDecibels(double value) { return QString::number(value, 'f', 2) + QStringLiteral(" dB"); }

// "ACTIVE" / "QUEUED" / "BYPASS" of an effect the engine runs or the user asked for.
SignalStatusRow effectRow(const QString& label, bool native, bool requested) {
    return {label,
            native      ? QStringLiteral("ACTIVE")
            : requested ? QStringLiteral("QUEUED")
                        : QStringLiteral("BYPASS"),
            signalTone(native, requested && !native)};
}

QList<SignalStatusRow> statusRows(const SignalPathInputs& in, const SignalFacts& f) {
    QList<SignalStatusRow> rows;
    const bool playing = in.player.isPlaying();
    rows.append({QStringLiteral("Playback"), playing ? QStringLiteral("ACTIVE") : QStringLiteral("IDLE"),
                 signalTone(playing, false)});
    // Exclusive is tested before loaded, since an exclusive engine would otherwise be labelled
    // shared. The tone follows loading instead, and is pending while requested effects wait for an
    // item.
    rows.append({QStringLiteral("Output mode"),
                 f.exclusive ? QStringLiteral("ALSA EXCLUSIVE")
                 : f.loaded  ? QStringLiteral("ALSA SHARED")
                             : QStringLiteral("COMPATIBLE"),
                 signalTone(f.loaded, f.effectsQueued)});
    // Missing capabilities read PROBING even after probing failed, because the inputs do not tell
    // the two cases apart.
    const bool bridge = in.capabilities && in.capabilities->nativeBridgeAvailable;
    rows.append({QStringLiteral("Native bridge"),
                 !in.capabilities ? QStringLiteral("PROBING")
                 : bridge         ? QStringLiteral("READY")
                                  : QStringLiteral("UNAVAILABLE"),
                 signalTone(bridge, false)});
    rows.append({QStringLiteral("Fluid EQ"), in.active ? QStringLiteral("ACTIVE") : QStringLiteral("BYPASS"),
                 signalTone(in.active, false)});
    QString dynamic;
    // While the engine is learning, that word replaces the gain; a figure appears only once
    // learning is over.
    if (f.nativeDynamic)
        dynamic = f.engine->learning ? QStringLiteral("LEARNING") : signalDecibels(f.engine->dynamicGainDb);
    else
        dynamic = in.dynamicRequested ? QStringLiteral("QUEUED") : QStringLiteral("BYPASS");
    rows.append({QStringLiteral("Dynamic EQ"), dynamic,
                 signalTone(f.nativeDynamic, in.dynamicRequested && !f.nativeDynamic)});
    rows.append({QStringLiteral("Compressor"),
                 f.nativeCompressor       ? signalDecibels(f.engine->compressorGainDb)
                 : in.compressorRequested ? QStringLiteral("QUEUED")
                                          : QStringLiteral("BYPASS"),
                 signalTone(f.nativeCompressor, in.compressorRequested && !f.nativeCompressor)});
    // For a requested gain, "not loaded" and "not active" mean the same, so the pending tone
    // always matches the QUEUED text.
    rows.append({QStringLiteral("Fixed gain"),
                 f.fixedGainActive       ? QStringLiteral("ACTIVE")
                 : in.fixedGainRequested ? QStringLiteral("QUEUED")
                                         : QStringLiteral("BYPASS"),
                 signalTone(f.fixedGainActive, in.fixedGainRequested && !f.loaded)});
    // Pairs the engine's bass flag with the gravity request: both describe the same effect under
    // different names.
    rows.append(effectRow(QStringLiteral("Gravity"), f.nativeBass, in.gravityRequested));
    rows.append(effectRow(QStringLiteral("Crystal"), f.nativeCrystal, in.crystalRequested));
    rows.append(effectRow(QStringLiteral("Reverb"), f.nativeReverb, in.reverbRequested));
    // These rows exist only for a loaded item, so the list has 11 rows without one and 14 with
    // one, and the final row has no fixed index.
    if (f.loaded) {
        const SignalEngineFacts& e = *f.engine;
        rows.append({QStringLiteral("PCM buffer"), QString::number(e.bufferPercent) + QStringLiteral("%"),
                     signalTone(e.bufferHealthy, false)});
        rows.append({QStringLiteral("Underruns"), QString::number(e.underrunCount),
                     signalTone(e.underrunCount == 0, false)});
        // 1000 µs still counts as ok; 1001 turns the row grey.
        rows.append({QStringLiteral("Max callback"),
                     QString::number(e.maxCallbackMicros) + QStringLiteral(" µs"),
                     signalTone(e.maxCallbackMicros <= 1000, false)});
    }
    // The tone marks exclusive output, not the verdict, so DSP ACTIVE is shown as ok too.
    rows.append({QStringLiteral("Signal status"),
                 signalStatusLabel(f.engine ? &*f.engine : nullptr, QStringLiteral("DIRECT"),
                                   f.fixedGainActive, in.active, in.player.stereoBalanceDb()),
                 signalTone(f.exclusive, false)});
    return rows;
}

}  // namespace

// `engine` may be null; that and shared output both give `fallback`. Equalizer, fixed gain and
// balance are passed on because the verdict depends on them as well as on the engine's facts.
QString signalStatusLabel(const SignalEngineFacts* engine, const QString& fallback, bool fixedGainActive,
                          bool active, double balanceDb) {
    if (!engine || !engine->exclusive) return fallback;
    return bitPerfectOutput(*engine, active, fixedGainActive, balanceDb) ? QStringLiteral("BIT-PERFECT")
                                                                         : QStringLiteral("DSP ACTIVE");
}

SignalPathView signalPathView(const SignalPathInputs& in, const QString& dacShort) {
    const SignalFacts f(in);
    const SignalPath path = SignalPath::preview(
        in.player.currentTrack(), f.loaded,
        in.capabilities ? in.capabilities->defaultOutputDevice : std::optional<QString>());
    SignalPathView view;
    view.onAir = f.engine && f.engine->live;
    const QString formatLine = in.formatLine.value_or(QString());
    // A format line of only spaces counts as none; any other is shown as it came, untrimmed.
    view.source = formatLine.trimmed().isEmpty() ? path.sourceLabel : formatLine;
    view.decoder = path.engineLabel;
    view.processing = processingText(in, f);
    view.output = outputText(path, f, dacShort);
    view.mixerBypassed = f.exclusive;
    if (f.exclusive) {
        view.mixerTitle = QStringLiteral("MIXER");
        view.mixerValue = QStringLiteral("BYPASSED · DAC DIRECT");
    } else {
        view.mixerTitle = QStringLiteral("SHARED MIX");
        // Unknown capabilities and capabilities without a mix format take the same route to the
        // fallback text below.
        const auto mix = in.capabilities ? in.capabilities->sharedMixFormatLabel() : std::nullopt;
        // Without a card's own mix format (a sound server, ALSA's configured default) the
        // system's mixer takes the sound in whatever format it runs.
        view.mixerValue = mix.value_or(QStringLiteral("SYSTEM MIXER"));
    }
    view.rows = statusRows(in, f);
    return view;
}

}  // namespace torvelina
