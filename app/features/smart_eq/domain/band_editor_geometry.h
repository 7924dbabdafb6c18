#pragma once
// Where things lie on the graphic band editor: the plot inside the band area, which band a
// horizontal position falls on, the gain a vertical position means, and the readout's text.

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace torvelina::smart_eq {

inline constexpr double kBandEditorRangeDb = 12.0;

// Left 26 (the dB scale), top 9, right at the width, bottom 24 above the height (the labels).
QRectF bandEditorPlot(QSizeF area);
// The band under x: floor((x − left) / (width / count)) within the plot (the right edge is the
// last band); none outside it or without bands or width.
std::optional<int> bandEditorBandAt(const QRectF& plot, int bandCount, double x);
// The gain at y: +12 dB at the plot's top, −12 at its bottom, clamped; none without height.
std::optional<double> bandEditorGainAt(const QRectF& plot, double y);
// The inverse: the height of a gain (clamped to ±12 dB).
double bandEditorYOf(const QRectF& plot, double gainDb);

// Below 1000 Hz the nearest whole number; else thousands to one decimal (none when whole) and "k".
QString formatBandHz(double frequencyHz);
// "1k · +3.5 dB", "250 · -4.0 dB".
QString bandEditorReadout(double frequencyHz, double gainDb);
// With 31 bands only every third label (the third first); otherwise every one.
bool bandEditorShowsLabel(int bandCount, int index);

}  // namespace torvelina::smart_eq
