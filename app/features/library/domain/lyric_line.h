#pragma once
// One timed line of a song's lyrics.

#include <QString>

#include <chrono>

namespace torvelina::library {

struct LyricLine {
    std::chrono::microseconds time{0};  // from the start of the song
    QString text;                       // may be empty (an instrumental gap)

    bool operator==(const LyricLine&) const = default;
};

}  // namespace torvelina::library
