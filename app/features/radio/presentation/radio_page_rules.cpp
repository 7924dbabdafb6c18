/*
 * Holds the radio page's display decisions as functions of their arguments: which view fills the
 * page, how rows are ordered and marked, and how colours and slide offsets change over time. Where
 * several conditions hold at once, the order of the tests sets the priority. Animation functions
 * receive their progress from the caller and limit it to 0 .. 1, and the live numbers' texts come
 * from the current localization.
 */
#include "app/features/radio/presentation/radio_page_rules.h"

#include "app/core/localization/formatters.h"
#include "app/core/localization/l10n.h"
#include "app/l10n/app_localizations.h"

#include <QEasingCurve>

#include <algorithm>

namespace torvelina {

using radio::RadioGenre;
using radio::RadioMode;

// Loading and errors take the page only while there is nothing to show, so a reload leaves
// existing stations in view. Loading wins over an error. The last choice rests on the caller's
// displayed list, which can differ from the state's visible one.
RadioContentView radioContentView(const radio::RadioState& state, bool displayedEmpty) {
    const bool nothingVisible = state.visibleStations().isEmpty();
    if (state.isLoading && nothingVisible) return RadioContentView::loading;
    if (state.errorMessage && nothingVisible) return RadioContentView::error;
    return displayedEmpty ? RadioContentView::empty : RadioContentView::list;
}

// A stable split: the warmed and the other stations each keep their incoming order. The order
// follows the snapshot passed in, not the state's current warmed set, so a row moves only when the
// caller renews the snapshot.
QList<radio::RadioStation> radioWarmedFirst(const QList<radio::RadioStation>& stations, RadioMode mode,
                                            const QSet<QString>& warmedSnapshot) {
    if (mode != RadioMode::favorites || warmedSnapshot.isEmpty()) return stations;
    QList<radio::RadioStation> warmed;
    QList<radio::RadioStation> others;
    for (const auto& station : stations) (warmedSnapshot.contains(station.id) ? warmed : others).append(station);
    return warmed + others;
}

// The artist shelf belongs to no mode, so no tab is highlighted while it is open, although the
// mode is kept.
bool radioModeTabSelected(RadioMode tab, const radio::RadioState& state) {
    return state.mode == tab && state.selectedGenre != RadioGenre::artist;
}

RadioGenre radioHighlightedGenre(const radio::RadioState& state) {
    return state.selectedGenre == RadioGenre::artist ? state.artistGenre : state.selectedGenre;
}

// The buffer bar suppresses the fallback note, and the current station then shows its live
// numbers. Catalogue details appear only on rows that are not current.
RadioRowSecondLine radioRowSecondLine(bool current, bool fallback, bool bufferBar, bool detailsExist) {
    if (current && fallback && !bufferBar) return RadioRowSecondLine::fallbackNote;
    if (current) return RadioRowSecondLine::liveNumbers;
    if (detailsExist) return RadioRowSecondLine::details;
    return RadioRowSecondLine::none;
}

RadioRowStateMark radioRowStateMark(bool bufferBar, bool pending, bool current) {
    if (bufferBar) return RadioRowStateMark::bufferBar;
    if (pending) return RadioRowStateMark::pending;
    if (current) return RadioRowStateMark::playing;
    return RadioRowStateMark::none;
}

RadioStationDetails radioStationDetails(const radio::RadioStation& station) {
    static const QString separator = QStringLiteral(" • ");
    RadioStationDetails details;
    details.country = station.displayCountry();
    const QString summary = station.technicalSummary();
    // Splits at the first separator only: "MP3 • 128 • X" gives "MP3" and "128 • X". Without a
    // codec the whole summary goes to the rest, so its first part is not taken for a codec.
    if (!station.codec.isEmpty() && !summary.isEmpty()) {
        const qsizetype at = summary.indexOf(separator);
        details.codecPart = at < 0 ? summary : summary.left(at);
        details.rest = at < 0 ? QString() : summary.mid(at + separator.size());
    } else {
        details.rest = summary;
    }
    return details;
}

// During a hold the heart fades towards the colour the other warmed state would give: red from
// warmed, green from the rest. Halfway from red (211, 47, 47) to green (0, 230, 118) is about
// (106, 139, 83). Alpha is mixed too, since the muted colour may be translucent.
QColor radioHeartColor(bool favourite, bool warmed, const QColor& muted, double holdProgress) {
    static const QColor green = QColor::fromRgb(0x00E676);
    static const QColor red = QColor::fromRgb(0xD32F2F);
    const QColor base = warmed ? green : favourite ? red : muted;
    if (!(holdProgress > 0)) return base;
    const QColor target = warmed ? red : green;
    const double t = std::clamp(holdProgress, 0.0, 1.0);
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(mix(base.redF(), target.redF())), float(mix(base.greenF(), target.greenF())),
                            float(mix(base.blueF(), target.blueF())), float(mix(base.alphaF(), target.alphaF())));
}

// Without an earlier toggle nothing is guarded, and a tap exactly at the guard's length already
// passes.
bool radioTapGuarded(std::optional<std::chrono::steady_clock::time_point> lastWarmupToggleAt,
                     std::chrono::steady_clock::time_point now) {
    return lastWarmupToggleAt && now - *lastWarmupToggleAt < kRadioTapGuard;
}

// The distance from the new row back to the old one: moving from index 5 to 2 starts at 3 * 69 =
// 207. Longer moves are capped at six rows, or 414.
double radioSlideStartOffset(int oldIndex, int newIndex) {
    constexpr double kPositionPixels = 69;
    return std::clamp(oldIndex - newIndex, -6, 6) * kPositionPixels;
}

// Runs from the full start offset at t = 0 to zero at t = 1, fastest at first: from 207, half the
// time leaves 207 * 0.125, about 26.
double radioSlideOffsetAt(double startOffset, double t) {
    static const QEasingCurve easeOutCubic(QEasingCurve::OutCubic);
    return startOffset * (1.0 - easeOutCubic.valueForProgress(std::clamp(t, 0.0, 1.0)));
}

// A speed below 1 shows the measuring text instead of a number, and the bitrate is left out until
// it is positive; the reserve is always present.
QStringList radioLiveNumbersParts(const radio::RadioLiveNumbers& numbers) {
    const AppLocalizations& texts = L10n::current();
    QStringList parts;
    parts << (numbers.netSpeedKbps < 1 ? texts.liveReceiveMeasuring()
                                       : texts.liveReceive(fmtKbps(double(numbers.netSpeedKbps))));
    if (numbers.measuredBitrateKbps > 0) parts << texts.liveWeight(int(numbers.measuredBitrateKbps));
    parts << texts.liveReserve(fmtSeconds(numbers.bufferSeconds));
    return parts;
}

QString radioLiveNumbersLine(const radio::RadioLiveNumbers& numbers) {
    return radioLiveNumbersParts(numbers).join(QStringLiteral(" · "));
}

}  // namespace torvelina
