#pragma once
// Timed lyrics in the LRC form: "[mm:ss.xx]text", several time tags allowed in front of one
// text. Metadata tags ("[ar:...]", "[offset:...]") and lines without a leading time tag are
// skipped; an offset has no effect.

#include "app/features/library/domain/lyric_line.h"

#include <QString>

#include <vector>

namespace torvelina::library {

// The lines ordered by time (lines of equal time in file order); empty when there are none.
std::vector<LyricLine> parseLrc(const QString& text);

}  // namespace torvelina::library
