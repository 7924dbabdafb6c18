/*
 * Turns alignment counts and engine gain into finished texts and flags, without touching a widget.
 * When alignment is off describeLoudness returns early with only a subtitle; otherwise the counts
 * decide subtitle and progress, and the gain decides the status line.
 */
#include "app/features/settings/presentation/widgets/loudness_status.h"

#include "app/core/localization/formatters.h"

#include <algorithm>
#include <cmath>

namespace torvelina {

QString formatLoudnessDb(double gainDb) {
    const double rounded = std::round(gainDb * 10.0) / 10.0;
    // Rounding comes before the sign test: -0.04 becomes -0.0, which equals zero, so no minus sign
    // appears.
    if (rounded == 0.0) return fmtDb(0.0, 0);
    if (rounded > 0.0) return fmtDb(rounded);
    // -3.14 rounds to -3.1 and is formatted as 3.1; a leading plus is removed before U+2212 goes
    // in front.
    QString magnitude = fmtDb(-rounded);
    if (magnitude.startsWith(u'+')) magnitude.remove(0, 1);
    return QChar(0x2212) + magnitude;
}

LoudnessView describeLoudness(const LoudnessInputs& in, const AppLocalizations& t) {
    LoudnessView view;
    if (!in.enabled) {
        view.subtitle = t.wLoudnessAsRecorded();
        return view;
    }
    if (in.total > 0) {
        view.subtitle = t.wLoudnessAnalyzed(std::min(in.scanned, in.total), in.total);
        if (in.measuring && in.scanned < in.total) view.progress = std::clamp(double(in.scanned) / in.total, 0.0, 1.0);
    } else {
        view.subtitle = t.wLoudnessLibraryEmpty();
    }
    if (in.gainDb != 0.0) {
        view.status = LoudnessView::Status::correction;
        view.statusText = t.wLoudnessCurrentTrack(formatLoudnessDb(in.gainDb));
        if (in.exclusiveActive) view.secondLine = t.wLoudnessNotBitPerfect();
    } else {
        view.status = LoudnessView::Status::noCorrection;
        view.statusText = t.wLoudnessTrackNoCorrection();
    }
    return view;
}

}  // namespace torvelina
