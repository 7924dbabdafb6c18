/*
 * Turns one equalizer state and a balance value into the finished texts and flags of the
 * inspector. InspectorView::of first condenses the state into InspectorFlags, which sets what is
 * requested against what the engine reports as running, and the tiles, the status line and the
 * tone are then chosen from those flags. Engine values are read only behind a flag that implies a
 * loaded report, because the report may be absent.
 */
#include "app/features/eq/presentation/pages/inspector_view.h"

#include "app/features/eq/presentation/pages/balance_values.h"
#include "app/features/eq/presentation/providers/eq_requests.h"
#include "app/l10n/app_localizations.h"

namespace torvelina {

namespace {

QString inspectorDecibels(double db, int decimals) { return QString::number(db, 'f', decimals) + QStringLiteral(" dB"); }

// What the engine's latest report says runs, against what the state asks for.
struct InspectorFlags {
    // Every live flag includes `loaded`, so one that is true also guarantees that the engine
    // report exists. The fixed gain is judged live from the request plus a loaded engine, not from
    // a flag in the report. `queued` means that something native is requested while nothing is
    // loaded; `active` also covers a request that is active without the native engine.
    explicit InspectorFlags(const EqState& state) : requests(state) {
        const NativeState& e = state.dynamicAudioState();
        loaded = e && e->loaded;
        dynamicLive = loaded && e->dynamicEnabled;
        compressorLive = loaded && e->compressorEnabled;
        const bool bassLive = loaded && e->bassEnabled;
        const bool crystalLive = loaded && e->crystalEnabled;
        const bool reverbLive = loaded && e->reverbEnabled;
        fixedGainLive = loaded && requests.fixedGain;
        const bool requested = requests.dynamic || requests.compressor || requests.fixedGain || requests.gravity ||
                               requests.crystal || requests.reverb;
        nativeLive = dynamicLive || compressorLive || fixedGainLive || bassLive || crystalLive || reverbLive;
        active = requests.active || nativeLive;
        queued = requested && !loaded;
    }

    EqRequests requests;
    bool loaded = false, dynamicLive = false, compressorLive = false, fixedGainLive = false;
    bool nativeLive = false, active = false, queued = false;
};

// The order is the priority: loading hides applying, applying hides an error, and an error hides
// the flags. ACTIVE wins over QUEUED when both hold.
QString inspectorStatusText(const EqState& state, const InspectorFlags& f, const AppLocalizations& texts) {
    if (state.isLoading()) return texts.wLoading();
    if (state.isApplying() || state.isDynamicEqTransitioning()) return texts.wApplying();
    if (state.errorMessage()) return texts.wError();
    return f.active ? QStringLiteral("ACTIVE") : f.queued ? QStringLiteral("QUEUED") : QStringLiteral("DIRECT");
}

// With the guard on, the first match wins: the limiter's gain when native processing is live, such
// as "-1.50 dB", then QUEUED, HEADROOM and BYPASS. With it off, the tile counts clipped frames: 3
// gives "CLIP 3" with a warning, while 0 or no report gives "OFF".
InspectorMetric peakGuardTile(const EqState& state, const InspectorFlags& f) {
    const NativeState& e = state.dynamicAudioState();
    if (state.isPeakGuardEnabled()) {
        const QString value = f.nativeLive ? inspectorDecibels(e->limiterGainDb, 2)
                              : f.queued   ? QStringLiteral("QUEUED")
                              : f.requests.active ? QStringLiteral("HEADROOM")
                                                  : QStringLiteral("BYPASS");
        return {QStringLiteral("PEAK GUARD"), value, f.nativeLive || f.requests.active, f.queued, false};
    }
    const qint64 clipped = e ? e->clippedFrames : 0;
    return {QStringLiteral("PEAK GUARD"),
            clipped >= 1 ? QStringLiteral("CLIP ") + QString::number(clipped) : QStringLiteral("OFF"), false, false,
            clipped > 0};
}

// A gain counts as queued here whenever it is requested but not live, even with the engine loaded;
// this is wider than InspectorFlags::queued, which needs an unloaded engine.
InspectorMetric inspectorGainTile(QString label, bool live, bool requested, const QString& liveText) {
    return {std::move(label), live ? liveText : requested ? QStringLiteral("QUEUED") : QStringLiteral("BYPASS"), live,
            requested && !live, false};
}

}  // namespace

InspectorView InspectorView::of(const EqState& state, double balanceDb, const AppLocalizations& texts) {
    const InspectorFlags f(state);
    const NativeState& e = state.dynamicAudioState();
    InspectorView view;
    view.left = {
        {QStringLiteral("STATUS"), inspectorStatusText(state, f, texts), f.active, f.queued, false},
        {QStringLiteral("USER POINTS"), QString::number(state.visualModel().correctionNodes.size()), false, false,
         false},
        peakGuardTile(state, f),
    };
    // Arguments are evaluated before the call, so the dynamic and compressor texts test their live
    // flag before reading `e`. The fixed gain comes from the state and needs no such test; 3 reads
    // "+3.0 dB".
    view.right = {
        inspectorGainTile(QStringLiteral("DYN GAIN"), f.dynamicLive, f.requests.dynamic,
                 f.dynamicLive ? inspectorDecibels(e->dynamicTelemetry.appliedGainDb, 2) : QString()),
        inspectorGainTile(QStringLiteral("FIXED GAIN"), f.fixedGainLive, f.requests.fixedGain,
                 QLatin1Char('+') + inspectorDecibels(state.fixedGainDb(), 1)),
        inspectorGainTile(QStringLiteral("COMP GAIN"), f.compressorLive, f.requests.compressor,
                 f.compressorLive ? inspectorDecibels(e->compressorAppliedGainDb, 2) : QString()),
    };
    if (const auto offset = balance::offsetText(balanceDb))
        view.balanceOffset = InspectorMetric{QStringLiteral("BALANCE OFFSET"), *offset, false, false, true};
    view.error = state.errorMessage();
    // From the most specific to the least: learning, any native processing, waiting for the
    // engine, an active request without native processing, nothing.
    if (f.dynamicLive && e->dynamicTelemetry.isLearning)
        view.statusLine = QStringLiteral("DYNAMIC DSP · LEARNING");
    else if (f.nativeLive)
        view.statusLine = QStringLiteral("NATIVE DSP ACTIVE");
    else if (f.queued)
        view.statusLine = QStringLiteral("DSP QUEUED");
    else if (f.requests.active)
        view.statusLine = QStringLiteral("COMPATIBLE EQ ACTIVE");
    else
        view.statusLine = QStringLiteral("BYPASS");
    // Here active ranks above queued, unlike in the status line. With an active request and a
    // native effect still waiting for the engine, the line says DSP QUEUED while the tone is
    // active.
    view.tone = f.active ? Tone::active : f.queued ? Tone::queued : Tone::idle;
    return view;
}

}  // namespace torvelina
