/*
 * Finds the current lyric line by walking forward through the times; scrolling and row looks then
 * follow from its index.
 */
#include "app/features/player/domain/lyrics_panel_rules.h"

#include <cstdlib>

namespace torvelina::player {

int currentLyricLine(const std::vector<library::LyricLine>& lines, std::chrono::microseconds position) {
    int current = -1;
    for (const library::LyricLine& line : lines) {
        // Stopping at the first later line needs the lines in ascending time.
        if (line.time > position) break;
        ++current;
    }
    return current;
}

// Index 3 still gives 0; index 5 gives 2 * 58 = 116.
int lyricScrollOffset(int index) { return index > 2 ? (index - 3) * kLyricRowHeight : 0; }

QString lyricLineText(const QString& text) { return text.isEmpty() ? QStringLiteral("\u00B7 \u00B7 \u00B7") : text; }

LyricRowLook lyricRowLook(int row, int current) {
    const int distance = std::abs(row - current);
    if (distance == 0) return {true, 1.0, 18, true};
    if (distance == 1) return {false, 0.65, 15, false};
    if (distance == 2) return {false, 0.40, 15, false};
    return {false, 0.22, 15, false};
}

}  // namespace torvelina::player
