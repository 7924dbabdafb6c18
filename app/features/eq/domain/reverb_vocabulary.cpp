/*
 * Maps rooms and decay steps to their ids and numbers, and shapes an amount into a send level. A
 * value outside the enumerations falls back to hall or medium.
 */
#include "app/features/eq/domain/reverb_vocabulary.h"

#include <algorithm>
#include <cmath>

namespace torvelina {

QString idOf(ReverbPreset preset) {
    switch (preset) {
        case ReverbPreset::room:
            return QStringLiteral("room");
        case ReverbPreset::hall:
            return QStringLiteral("hall");
        case ReverbPreset::concert:
            return QStringLiteral("concert");
        case ReverbPreset::stadium:
            return QStringLiteral("stadium");
    }
    return QStringLiteral("hall");
}

double scaleOf(ReverbDecay decay) {
    switch (decay) {
        case ReverbDecay::shortDecay:
            return 1.0;
        case ReverbDecay::medium:
            return 1.5;
        case ReverbDecay::longDecay:
            return 2.0;
        case ReverbDecay::cathedral:
            return 3.0;
    }
    return 1.5;
}

// These times are a table of their own and not proportional to the scale: from medium to cathedral
// the scale doubles, but the time goes from 0.9 to 3.4.
double approxSecondsOf(ReverbDecay decay) {
    switch (decay) {
        case ReverbDecay::shortDecay:
            return 0.6;
        case ReverbDecay::medium:
            return 0.9;
        case ReverbDecay::longDecay:
            return 1.3;
        case ReverbDecay::cathedral:
            return 3.4;
    }
    return 0.9;
}

ReverbDecay reverbDecayFromScale(double scale) {
    // The tolerance accepts slightly rounded values: 2.005 gives longDecay, while 1.7 matches
    // nothing. NaN fails each comparison and also ends as medium.
    for (const ReverbDecay decay : kReverbDecays)
        if (std::fabs(scaleOf(decay) - scale) < 0.01) return decay;
    return ReverbDecay::medium;
}

// An exponent below 1 lifts low amounts: 0.1 becomes about 0.24, while 0 and 1 stay as they are.
double reverbSendLevel(double x) { return std::pow(std::clamp(x, 0.0, 1.0), 0.62); }

}  // namespace torvelina
