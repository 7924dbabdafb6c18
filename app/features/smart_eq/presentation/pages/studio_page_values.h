#pragma once
// The studio page's rules that need no screen: which node a pointer hits, what a pinch (Ctrl +
// wheel on the desktop) does to Q or slope, where an added node goes, the rails' scales, and the
// texts of the cards, the transport and the balance. Pure.

#include "app/features/eq/domain/eq_document.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <chrono>
#include <map>
#include <optional>

namespace torvelina::smart_eq {

inline constexpr double kNodeHitRadiusPx = 30.0;

// A node's displayed gain: the total curve at its frequency when known, else its own gain.
double displayedGainOf(const eq::EqParametricNode& node, const std::map<QString, double>& curveGainsDb);
// The index of the node strictly nearer than 30 px to `at` in the graph `rect` (drawn at its
// displayed gain within ±12 dB); the earlier of equally near nodes wins.
std::optional<int> hitNode(const QList<eq::EqParametricNode>& nodes, const std::map<QString, double>& curveGainsDb,
                           const QRectF& rect, QPointF at);
// A pinch of `scale` (spread since it began) from `startValue`: a peak's Q within 0.1..18, a
// shelf's slope within 0.1..1; spreading lowers both.
double pinchedValue(eq::EqFilterType type, double startValue, double scale);
// Where "add" puts a node: 1000 Hz, times 1.35 while a node lies within 5 % of it; past 20 kHz
// 25 Hz (taken or not).
double addedNodeFrequency(const QList<eq::EqParametricNode>& nodes);
// The gain of the response point nearest in frequency (the first of equally near); 0 without points.
double absoluteResponseAt(const QList<eq::EqPoint>& responsePoints, double frequencyHz);

// "63 Hz" below 1000 Hz (and for NaN); "1.00 kHz" below 10 kHz; "12.5 kHz" from 10 kHz.
QString formatFrequency(double frequencyHz);
// "+0.0 dB", "-2.0 dB".
QString formatGain(double gainDb);
// The node card's Q: two decimals below 10, one from 10.
QString formatQuality(double quality);

// The Q rail: position 1 (top) is Q 0.1, 0 (bottom) is Q 18, logarithmic between.
double qToRail(double quality);
double railToQ(double position);
// A linear level on the meter rail: -60 dBFS at 0, 0 dBFS at 1; 0 at or below 0.001.
double levelToRail(double level);

// Whole minutes, ":" and two-digit seconds; never hours ("60:00"), never negative.
QString formatTransportTime(std::chrono::milliseconds time);
// "0" below 0.05 dB; else the side letter, a blank and the magnitude ("R 1.5", "L 3").
QString balanceRailLabel(double balanceDb, const QString& leftShort, const QString& rightShort);

}  // namespace torvelina::smart_eq
