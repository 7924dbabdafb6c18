#pragma once
// The fixed frequencies of the graphic and advanced modes, and the Q that gives a graphic band
// its share of the spectrum.

#include "app/features/eq/domain/eq_mode.h"

#include <QList>

namespace torvelina::eq {

class EqFrequencySets {
public:
    // The mode's frequencies in Hz, rising; empty for the parametric modes.
    static const QList<double>& forMode(EqMode mode);
    // `count` frequencies evenly spaced in log frequency from exactly 20 to exactly 20000 Hz;
    // ArgumentError naming count below 2.
    static QList<double> logarithmic(int count);
    // The Q of the band at `index`: it reaches halfway (in log frequency) to each neighbour,
    // the edge bands mirroring their one neighbour; 1 for fewer than two frequencies.
    static double qualityAt(const QList<double>& frequencies, qsizetype index);
};

}  // namespace torvelina::eq
