/*
 * Works out plain display values for an equalizer monitor card, without a widget or a painter.
 * EqMonitorSelection::of copies the followed fields from the equalizer state,
 * EqMonitorView::derive combines them with the engine state they carry and with the player's play
 * flag and volume, and eqMonitorStatuses turns both results into the header's words. The free
 * functions after that produce labels, colours and the points and paths of a graph, laid out in a
 * rectangle such as eqMonitorGraphRect returns. Nothing here is stored between calls.
 */
#include "app/features/player/presentation/widgets/eq_monitor_values.h"

#include "app/features/eq/presentation/widgets/crystal_spectrum.h"
#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"
#include "app/features/playback/presentation/providers/track_format_provider.h"

#include <algorithm>
#include <cmath>

namespace torvelina::player {

EqMonitorSelection EqMonitorSelection::of(const EqState& s) {
    EqMonitorSelection out;
    out.compressorAmount = s.compressorAmount();
    out.compressorRequested = s.isCompressorEnabled();
    out.crystalAmount = s.crystalAmount();
    out.crystalRequested = s.isCrystalEnabled();
    out.dynamicRequested = s.isDynamicEqEnabled();
    out.dynamicState = s.dynamicAudioState();
    out.eqEnabled = s.document().enabled();
    out.fixedGainDb = s.fixedGainDb();
    out.fixedGainEnabled = s.isFixedGainEnabled();
    out.gravityAmount = s.bassAmount();
    out.gravityRequested = s.isBassEnabled();
    out.reverbAmount = s.reverbAmount();
    out.reverbPreset = s.reverbPreset();
    out.reverbRequested = s.isReverbEnabled();
    return out;
}

bool EqMonitorSelection::operator==(const EqMonitorSelection& o) const {
    // Equal pointers, two nulls included, settle the match without a deep comparison. Two separate
    // states still match when their contents do, while a null never matches a state.
    const bool sameEngine = dynamicState == o.dynamicState ||
                            (dynamicState && o.dynamicState && *dynamicState == *o.dynamicState);
    return sameEngine && compressorAmount == o.compressorAmount && compressorRequested == o.compressorRequested &&
           crystalAmount == o.crystalAmount && crystalRequested == o.crystalRequested &&
           dynamicRequested == o.dynamicRequested && eqEnabled == o.eqEnabled && fixedGainDb == o.fixedGainDb &&
           fixedGainEnabled == o.fixedGainEnabled && gravityAmount == o.gravityAmount &&
           gravityRequested == o.gravityRequested && reverbAmount == o.reverbAmount &&
           reverbPreset == o.reverbPreset && reverbRequested == o.reverbRequested;
}

EqMonitorView EqMonitorView::derive(const EqMonitorSelection& eq, const EqMonitorPlayer& player) {
    EqMonitorView v;
    // Borrowed for the length of this call and null while there is no engine state, so each use
    // below tests it or relies on v.loaded, which implies it is set.
    const native_audio::DynamicAudioState* e = eq.dynamicState.get();
    v.loaded = e && e->loaded;
    // Taken even when the engine is not loaded; hasLiveSpectrum on the next line decides whether
    // it counts as live.
    if (e && e->spectrumWindowCount >= 1) v.spectrum = e->spectrum;
    v.hasLiveSpectrum = v.loaded && e->playing && v.spectrum.has_value();
    v.dynamicActive = v.loaded && e->dynamicEnabled;
    v.compressorActive = v.loaded && e->compressorEnabled;
    v.crystalActive = v.loaded && e->crystalEnabled;
    v.gravityActive = v.loaded && e->bassEnabled;
    v.reverbActive = v.loaded && e->reverbEnabled;
    // A gain of 0 dB or less counts as not requested, so the switch reads OFF even while enabled.
    v.gainRequested = eq.fixedGainEnabled && eq.fixedGainDb > 0.0;
    // The gain has no engine flag of its own here: a loaded engine and a request together stand
    // for active, so a requested gain is queued just while nothing is loaded.
    v.gainActive = v.loaded && v.gainRequested;
    // Both the engine and the player must report playing; otherwise visualSpectrum stays empty and
    // both levels stay 0.
    const bool live = v.hasLiveSpectrum && player.playing;
    if (live) v.visualSpectrum = *v.spectrum;
    if (v.crystalActive && !v.visualSpectrum.isEmpty()) {
        v.crystalLevel = std::clamp(crystalBandEnergyFromLogSpectrum(v.visualSpectrum) * player.volume, 0.0, 1.0);
        v.crystalBands = crystalDiscoteqSpectrumFromLogSpectrum(v.visualSpectrum, player.volume);
    }
    // The volume scales the level so that the meter follows what is heard: a level of 0.5 at
    // volume 0.6 gives 0.3.
    if (live) v.meterLevel = std::clamp(eqMonitorAggregateLevel(*v.spectrum) * player.volume, 0.0, 1.0);
    // std::clamp passes NaN through, because every comparison with it is false, so the levels need
    // this second check after clamping.
    if (!std::isfinite(v.crystalLevel)) v.crystalLevel = 0.0;
    if (!std::isfinite(v.meterLevel)) v.meterLevel = 0.0;
    v.dynamicLearning = e && e->dynamicTelemetry.isLearning;
    v.dynamicGainDb = e ? e->dynamicTelemetry.appliedGainDb : 0.0;
    v.compressorGainDb = e ? e->compressorAppliedGainDb : 0.0;
    return v;
}

// Active is tested first and so wins over queued.
QColor EqMonitorStatus::valueColor() const {
    if (active) return activeColor;
    return queued ? kEqMonitorGold : kEqMonitorGrey;
}

namespace {

QString monitorDb(double db) { return QString::number(db, 'f', 2) + QStringLiteral(" dB"); }

// ON while the engine runs it, QUEUED while only the user asked for it, else OFF.
EqMonitorStatus switchStatus(const QString& label, bool active, bool requested, const QString& activeText,
                             QColor colour) {
    // An active effect shows its active text even when its request is gone, and queued requires
    // not active, so the two flags are never both set.
    return {label, active ? activeText : requested ? QStringLiteral("QUEUED") : QStringLiteral("OFF"), active,
            requested && !active, colour};
}

}  // namespace

QList<EqMonitorStatus> eqMonitorStatuses(const EqMonitorSelection& eq, const EqMonitorView& v) {
    const QString on = QStringLiteral("ON");
    // EQ is built directly because it follows the document's own flag with no engine confirmation,
    // so it is never queued. The others go through switchStatus; a fixed gain of 3 dB, for
    // example, reads "+3.0".
    return {
        {QStringLiteral("EQ"), eq.eqEnabled ? on : QStringLiteral("OFF"), eq.eqEnabled, false, QColor(0xD4, 0xAF, 0x37)},
        switchStatus(QStringLiteral("GAIN"), v.gainActive, v.gainRequested,
                     QStringLiteral("+") + QString::number(eq.fixedGainDb, 'f', 1), QColor(0xE1, 0xB4, 0x40)),
        switchStatus(QStringLiteral("DYN"), v.dynamicActive, eq.dynamicRequested,
                     v.dynamicLearning ? QStringLiteral("LEARNING") : monitorDb(v.dynamicGainDb),
                     QColor(0xB8, 0x6C, 0xFF)),
        switchStatus(QStringLiteral("COMP"), v.compressorActive, eq.compressorRequested, monitorDb(v.compressorGainDb),
                     QColor(0xFF, 0x76, 0x59)),
        switchStatus(QStringLiteral("CRY"), v.crystalActive, eq.crystalRequested, on, QColor(0xAE, 0xC8, 0xFF)),
        switchStatus(QStringLiteral("GRV"), v.gravityActive, eq.gravityRequested, on, QColor(0xFF, 0xBE, 0x5C)),
        switchStatus(QStringLiteral("REV"), v.reverbActive, eq.reverbRequested, on, QColor(0xD5, 0xE0, 0xF0)),
    };
}

QString eqMonitorSignalText(bool hasLiveSpectrum) {
    return hasLiveSpectrum ? QStringLiteral("POST-DSP PCM") : QStringLiteral("PCM WAIT");
}

double eqMonitorAggregateLevel(const QList<double>& values) {
    if (values.isEmpty()) return 0.0;
    double sum = 0.0;
    for (double v : values) sum += v * v;
    // Squaring before averaging gives strong bins more weight: 0.6 and 0.8 give sqrt((0.36 + 0.64)
    // / 2), about 0.71.
    const double rms = std::sqrt(sum / values.size());
    // A single NaN or infinite bin spoils the whole sum, and the level then falls to 0.
    return std::isfinite(rms) ? std::clamp(rms, 0.0, 1.0) : 0.0;
}

QRectF eqMonitorGraphRect(QSizeF canvas) {
    // 35 and 25 are the margins of both sides added up, 30 + 5 and 7 + 18. A canvas of 100 by 60
    // leaves a graph from (30, 7) to (95, 42).
    if (canvas.width() - 35 <= 0 || canvas.height() - 25 <= 0) return {};
    return QRectF(QPointF(30, 7), QPointF(canvas.width() - 5, canvas.height() - 18));
}

QString eqMonitorFrequencyLabel(double hz) {
    // Whole kilohertz only, with halves rounded up: 1500 becomes "2k".
    if (hz >= 1000.0) return QString::number(std::lround(hz / 1000.0)) + QLatin1Char('k');
    return QString::number(std::lround(hz));
}

QString eqMonitorGainLabel(int db) { return db > 0 ? QStringLiteral("+%1").arg(db) : QString::number(db); }

QPainterPath eqMonitorSmoothPath(const std::vector<QPointF>& points) {
    QPainterPath path;
    if (points.empty()) return path;
    path.moveTo(points.front());
    if (points.size() == 2) {
        path.lineTo(points.back());
        return path;
    }
    // A single point skips this loop and leaves a path with just its start.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPointF p = points[i - 1], q = points[i];
        // Both control points sit halfway across and take the height of their own end, so a
        // segment never rises or dips beyond its two points. From (0, 0) to (10, 4) they are (5,
        // 0) and (5, 4).
        const double mid = (p.x() + q.x()) / 2.0;
        path.cubicTo(QPointF(mid, p.y()), QPointF(mid, q.y()), q);
    }
    return path;
}

QPainterPath eqMonitorDetailedPath(const std::vector<QPointF>& points) {
    QPainterPath path;
    if (points.empty()) return path;
    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    return path;
}

std::vector<QPointF> eqMonitorCurvePoints(const QRectF& rect, const QList<eq::EqPoint>& points, bool enabled) {
    using Geometry = ParametricEqGeometry;
    std::vector<QPointF> out;
    // The points keep the order they are given in; nothing sorts them by frequency here.
    if (enabled && points.size() >= 2) {
        out.reserve(std::size_t(points.size()));
        for (const eq::EqPoint& p : points)
            out.emplace_back(Geometry::frequencyToX(rect, p.frequencyHz), Geometry::gainY(rect, p.gainDb));
        return out;
    }
    const double y = Geometry::gainY(rect, 0.0);
    return {QPointF(rect.left(), y), QPointF(rect.right(), y)};
}

std::vector<QPointF> eqMonitorSpectrumPoints(const QRectF& rect, const QList<double>& spectrum) {
    std::vector<QPointF> out;
    const qsizetype n = spectrum.size();
    // Two bins are the least that can be spread over the width; a single one would divide by n - 1
    // = 0 below.
    if (n < 2 || rect.isEmpty()) return out;
    out.reserve(std::size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        // Finiteness is tested before clamping, since a clamped NaN would still be NaN and end up
        // as a coordinate.
        const double v = std::isfinite(spectrum[i]) ? std::clamp(spectrum[i], 0.0, 1.0) : 0.0;
        // The first bin lies on the left edge and the last on the right. With three bins in a
        // graph from (30, 7) to (95, 42), the middle one at 0.5 lands at x = 62.5 and y = 42 - 35
        // * 0.72 * 0.5 = 29.4.
        out.emplace_back(rect.left() + double(i) / double(n - 1) * rect.width(), rect.bottom() - rect.height() * 0.72 * v);
    }
    return out;
}

QColor eqMonitorFormatColor(const std::optional<QString>& codecLabel) {
    // DSD is tested before lossless, so a codec that matches both is green. A missing label falls
    // through to grey.
    if (codecLabel && playback::isDsdCodec(*codecLabel)) return QColor(0x00, 0xD8, 0x4A);
    if (codecLabel && playback::isLosslessCodec(*codecLabel)) return QColor(0xB3, 0x88, 0xFF);
    return QColor(0xC9, 0xCE, 0xDA);
}

}  // namespace torvelina::player
