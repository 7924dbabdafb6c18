#pragma once
// The equalizer on the media-player path: a compiled plan as an mpv "lavfi" graph with one
// FFmpeg filter per section, peaks as "equalizer" and shelves as "lowshelf"/"highshelf" with
// their slope, so both output paths play the same curve. Each filter takes the band's
// frequency, width and gain, so the string does not depend on the stream's rate. The preamp
// travels separately (the player's gain).

#include "app/features/eq/domain/eq_plan.h"

#include <QString>

namespace torvelina::eq {

class EqMpvFilterBuilder {
public:
    // The empty text when the plan has no sections.
    static QString build(const EqPlan& plan);
    // Six decimals, then trailing zeros (and a bare decimal point) removed: 1000, 0.5, 4.21.
    static QString number(double value);
};

}  // namespace torvelina::eq
