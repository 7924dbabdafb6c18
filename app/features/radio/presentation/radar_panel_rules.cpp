/*
 * Turns a radio state and the current time into the radar panel's numbers, and those numbers into
 * its texts. The values come first: the phase selects which pass's counters are shown, the
 * measurements are tallied in one walk, and the remaining time is derived from progress and
 * elapsed time. The texts then need both the values and the state they were computed from, since
 * the network label, the error and the finish time are still read from the state. Nothing is kept
 * between calls.
 */
#include "app/features/radio/presentation/radar_panel_rules.h"

#include "app/core/localization/formatters.h"
#include "app/l10n/app_localizations.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

using radio::RadioScanPhase;

constexpr double kRollCallShareOfDeepCheck = 0.2;
constexpr std::int64_t kStumbleSlackMs = 2000;
constexpr double kBytesPerMb = 1'048'576.0;
constexpr double kRemainingFromProgress = 0.02;
constexpr std::chrono::seconds kRemainingAfter{2};

// A total of zero gives 0 instead of a division by zero, and a count beyond the total is held at
// 1.
double radarShare(std::int64_t done, std::int64_t total) {
    return total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 0.0;
}

QString radarNetworkLabel(const radio::RadioState& state, const AppLocalizations& texts) {
    return state.scanNetwork ? state.scanNetwork->label() : texts.networkUnknownLower();
}

}  // namespace

RadarPanelValues radarPanelValues(const radio::RadioState& state, UtcMicros now) {
    RadarPanelValues v;
    v.running = radio::isScanRunning(state.scanPhase);
    v.quality = state.scanPhase == RadioScanPhase::quality;
    v.completed = v.quality ? state.scanQualityCompleted : state.scanFirstByteCompleted;
    v.total = v.quality ? state.scanQualityTotal : state.scanFirstByteTotal;
    const double rollCall = radarShare(state.scanFirstByteCompleted, state.scanFirstByteTotal);
    const double listening = radarShare(state.scanQualityCompleted, state.scanQualityTotal);
    // With the listening pass enabled, the roll call fills 0 to 0.2 and listening the other 0.8,
    // so the bar does not jump back between passes. Roll call at 50 of 100 gives 0.1; listening at
    // 30 of 60 gives 0.2 + 0.8 * 0.5 = 0.6. Without that pass the roll call spans the whole bar.
    if (state.scanQualityEnabled)
        v.progress = v.quality ? kRollCallShareOfDeepCheck + (1 - kRollCallShareOfDeepCheck) * listening
                               : kRollCallShareOfDeepCheck * rollCall;
    else
        v.progress = rollCall;
    // The roll call's counter is full but the phase is not listening. This can hold with no scan
    // running, so it has to be read together with `running`; an empty total does not count as
    // full.
    v.betweenPasses = !v.quality && v.total >= 1 && v.completed >= v.total;
    std::optional<QString> fastestUrl;
    for (auto it = state.scanMeasurements.cbegin(); it != state.scanMeasurements.cend(); ++it) {
        const radio::RadioScanMeasurement& m = it.value();
        if (m.responded) {
            ++v.answered;
            // The strict comparison keeps the first of equally fast streams, in the map's key
            // order.
            if (m.ttfbMs && (!v.fastestMs || *m.ttfbMs < *v.fastestMs)) {
                v.fastestMs = m.ttfbMs;
                fastestUrl = it.key();
            }
        } else {
            ++v.silent;
        }
        // Smooth and stumbling count only the streams whose quality was checked, so their sum can
        // be less than the number of measurements.
        if (!m.qualityChecked) continue;
        // A pause counts as a stumble when it exceeds the burst by more than 2000 ms. With a burst
        // of 2500 ms the limit is 4500 ms: a gap of 5000 stumbles, one of 4000 is smooth. A
        // missing burst counts as 0.
        if (m.maxGapMs > 0 && m.maxGapMs > m.burstMs.value_or(0) + kStumbleSlackMs)
            ++v.stumbling;
        else
            ++v.smooth;
    }
    // The name is searched among the visible stations only, so a fastest time can exist without a
    // name when the genre filter or another list hides that station.
    if (fastestUrl) {
        for (const radio::RadioStation& station : state.visibleStations()) {
            if (station.streamUrl != *fastestUrl) continue;
            v.fastestName = station.name;
            break;
        }
    }
    // Cut to whole seconds and held at zero, in case the clock stands before the recorded start.
    if (state.scanStartedAt)
        v.elapsed = std::max(std::chrono::seconds(0),
                             std::chrono::duration_cast<std::chrono::seconds>(now - *state.scanStartedAt));
    // Extrapolates the pace so far: 30 s at progress 0.6 leaves 30 * 0.4 / 0.6 = 20 s. The
    // thresholds hold back estimates from too little data and also keep the divisor above zero.
    if (v.progress > kRemainingFromProgress && v.elapsed > kRemainingAfter)
        v.remaining = std::chrono::seconds(
            std::llround(double(v.elapsed.count()) * (1 - v.progress) / v.progress));
    v.receivedMb = double(state.scanReceivedBytes) / kBytesPerMb;
    v.hasResults = !state.scanMeasurements.isEmpty();
    return v;
}

QString radarClock(std::chrono::seconds duration, const AppLocalizations& texts) {
    const std::int64_t minutes = duration.count() / 60;
    const std::int64_t seconds = duration.count() % 60;
    return minutes < 1 ? texts.clockSec(seconds) : texts.clockMinSec(minutes, seconds);
}

// An error takes precedence over the snapshot of a completed or stopped scan; the other phases
// give the idle text.
QString radioScanStatus(const radio::RadioState& state, const AppLocalizations& texts) {
    if (state.scanErrorMessage) return *state.scanErrorMessage;
    if (state.scanPhase == RadioScanPhase::completed || state.scanPhase == RadioScanPhase::stopped) {
        QString time;
        if (state.scanFinishedAt) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(state.scanFinishedAt->time_since_epoch());
            time = QDateTime::fromMSecsSinceEpoch(ms.count()).toLocalTime().toString(QStringLiteral("HH:mm"));
        }
        const QString prefix = state.scanPhase == RadioScanPhase::stopped ? texts.scanStoppedPrefix() : QString();
        const QString kind = state.scanQualityEnabled ? texts.scanKindFull() : texts.scanKindQuick();
        return texts.scanSnapshot(time, prefix, kind, radarNetworkLabel(state, texts));
    }
    return texts.scanStatusIdle();
}

RadarPanelTexts radarPanelTexts(const RadarPanelValues& v, const radio::RadioState& state,
                                const AppLocalizations& texts) {
    RadarPanelTexts out;
    if (v.quality) {
        out.title = texts.radarQualityCheck();
        out.hint = texts.radarQualityHint();
    } else if (v.running && v.betweenPasses) {
        out.title = texts.radarBetweenTitle();
        out.hint = texts.radarBetweenHint();
    } else if (v.running) {
        out.title = texts.radarRollCall();
        out.hint = texts.radarRollCallHint();
    } else {
        out.title = texts.radarTitle();
        out.hint = texts.radarIdleHint();
    }
    if (v.running) {
        out.progress = texts.radarProgress(v.completed, v.total);
        QStringList parts{texts.radarElapsed(radarClock(v.elapsed, texts))};
        if (v.remaining) parts << texts.radarLeft(radarClock(*v.remaining, texts));
        // Traffic under 0.1 MB, about 104,858 bytes, is left out of the line.
        if (v.receivedMb >= 0.1) parts << texts.radarReceivedMb(fmtNum(v.receivedMb, 1));
        parts << radarNetworkLabel(state, texts);
        out.info = parts.join(QStringLiteral(" · "));
        // Needs the name as well as the time, so a fastest stream outside the visible list gives
        // no line.
        if (v.fastestMs && v.fastestName) out.fastest = texts.radarFastest(*v.fastestName, *v.fastestMs);
    } else if (v.hasResults) {
        out.status = radioScanStatus(state, texts);
    }
    return out;
}

QString radarButtonLabel(bool panelOpen, bool running, const AppLocalizations& texts) {
    return running && !panelOpen ? texts.radarRunningShort() : texts.radarShort();
}

QString radarButtonAccessibleName(bool panelOpen, bool running, const AppLocalizations& texts) {
    if (panelOpen) return texts.radarCloseWindow();
    return running ? texts.radarRunningOpen() : texts.radarOpenWindow();
}

}  // namespace torvelina
