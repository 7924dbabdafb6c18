#pragma once
// What the lyrics panel decides apart from its widgets: which timed line is current at a
// position, where the list scrolls for it, how each row looks by its distance from the current
// line, and what an empty line shows. Every timed row is 58 pixels high under a 40-pixel margin.

#include "app/features/library/domain/lyric_line.h"

#include <QString>

#include <chrono>
#include <vector>

namespace torvelina::player {

inline constexpr int kLyricRowHeight = 58;
inline constexpr int kLyricListMargin = 40;
inline constexpr int kLyricListSide = 24;

// The last line whose time is at or before `position`; -1 before the first line or without lines.
int currentLyricLine(const std::vector<library::LyricLine>& lines, std::chrono::microseconds position);
// The offset that puts line `index` fourth from the top: the top for the first three and none.
int lyricScrollOffset(int index);
// An empty line keeps its row and shows a quiet mark.
QString lyricLineText(const QString& text);

// How a row looks by its distance from the current line (-1 before the first: the first row is
// one away).
struct LyricRowLook {
    bool accent = false;   // the accent colour, else the primary text colour
    double opacity = 1.0;  // of that colour
    int pixelSize = 15;
    bool bold = false;
    bool operator==(const LyricRowLook&) const = default;
};
LyricRowLook lyricRowLook(int row, int current);

}  // namespace torvelina::player
