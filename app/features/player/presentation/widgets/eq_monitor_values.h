#pragma once
// What the player page's equalizer card shows, worked out apart from any widget: the selection of
// the equalizer state it follows, what the engine confirms of it, the status words of its header
// and the geometry of its graph.

#include "app/features/eq/domain/reverb_vocabulary.h"
#include "app/features/eq/presentation/providers/eq_state.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace torvelina::player {

// The fields of the equalizer state the card follows; any other change leaves the card alone.
struct EqMonitorSelection {
    double compressorAmount = 0.0;
    bool compressorRequested = false;
    double crystalAmount = 0.0;
    bool crystalRequested = false;
    bool dynamicRequested = false;
    NativeState dynamicState;  // compared by value
    bool eqEnabled = false;
    double fixedGainDb = 0.0;
    bool fixedGainEnabled = false;
    double gravityAmount = 0.0;
    bool gravityRequested = false;
    double reverbAmount = 0.0;
    ReverbPreset reverbPreset = ReverbPreset::hall;
    bool reverbRequested = false;

    static EqMonitorSelection of(const EqState& state);
    bool operator==(const EqMonitorSelection& other) const;
};

struct EqMonitorPlayer {
    bool playing = false;
    double volume = 1.0;  // 0..1
    bool operator==(const EqMonitorPlayer&) const = default;
};

// What the engine confirms, and the levels the card's meters and fields move with.
struct EqMonitorView {
    bool loaded = false;
    std::optional<QList<double>> spectrum;  // the engine's, once it analysed a window
    bool hasLiveSpectrum = false;
    bool dynamicActive = false;
    bool compressorActive = false;
    bool crystalActive = false;
    bool gravityActive = false;
    bool reverbActive = false;
    bool gainRequested = false;
    bool gainActive = false;
    QList<double> visualSpectrum;  // empty unless live and the player plays
    double crystalLevel = 0.0;
    QList<double> crystalBands;
    double meterLevel = 0.0;
    bool dynamicLearning = false;
    double dynamicGainDb = 0.0;
    double compressorGainDb = 0.0;

    static EqMonitorView derive(const EqMonitorSelection& eq, const EqMonitorPlayer& player);
};

// One status word of the header, such as "DYN -1.25 dB".
struct EqMonitorStatus {
    QString label;
    QString value;
    bool active = false;
    bool queued = false;
    QColor activeColor;

    // The value's colour: its own while active, gold while queued, else grey.
    QColor valueColor() const;
    bool operator==(const EqMonitorStatus&) const = default;
};

inline constexpr QColor kEqMonitorGrey(0x73, 0x79, 0x84);
inline constexpr QColor kEqMonitorGold(0xD4, 0xAF, 0x37);
inline constexpr QColor kEqMonitorLive(0x40, 0xC9, 0x80);

// EQ, GAIN, DYN, COMP, CRY, GRV and REV, in that order.
QList<EqMonitorStatus> eqMonitorStatuses(const EqMonitorSelection& eq, const EqMonitorView& view);
// "POST-DSP PCM" while the engine's spectrum is live, else "PCM WAIT".
QString eqMonitorSignalText(bool hasLiveSpectrum);

// The root mean square of the list clamped to 0..1; 0 for an empty list.
double eqMonitorAggregateLevel(const QList<double>& values);

// The graph inside a canvas: 30 px on the left for the gain labels, 18 px below for the
// frequencies; empty (nothing is drawn) when the canvas is too small.
QRectF eqMonitorGraphRect(QSizeF canvas);
// "20", "100", "1k", "10k", "20k".
QString eqMonitorFrequencyLabel(double hz);
// "+12", "+6", "0", "-6", "-12".
QString eqMonitorGainLabel(int db);
// Each segment leaves and enters its points horizontally; two points give a straight line.
QPainterPath eqMonitorSmoothPath(const std::vector<QPointF>& points);
// Straight lines through the points in order.
QPainterPath eqMonitorDetailedPath(const std::vector<QPointF>& points);
// The curve's points: the response while enabled with two points or more, else a flat 0 dB line.
std::vector<QPointF> eqMonitorCurvePoints(const QRectF& rect, const QList<eq::EqPoint>& points, bool enabled);
// The live spectrum's points: a full-scale bin reaches 72 % of the graph's height.
std::vector<QPointF> eqMonitorSpectrumPoints(const QRectF& rect, const QList<double>& spectrum);

// Green for DSD, purple for a lossless codec, else light grey.
QColor eqMonitorFormatColor(const std::optional<QString>& codecLabel);

}  // namespace torvelina::player
