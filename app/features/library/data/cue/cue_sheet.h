#pragma once
// A CUE sheet as read: the audio file it names and where each song inside that file starts.

#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace torvelina::library {

struct CueTrack {
    std::int64_t number = 0;
    QString title;      // empty when the sheet gives none
    QString performer;  // the track's, else the sheet's; empty when neither
    std::chrono::milliseconds start{0};
    std::optional<std::chrono::milliseconds> end;  // the next track's start; none for the last

    // "CueTrack(3, "Title", 205493ms..310000ms)", for diagnostics.
    QString toString() const;
    bool operator==(const CueTrack&) const = default;
};

struct CueSheet {
    QString file;            // the FILE command's name as written (may be empty)
    QString title;           // the album: the TITLE before the first TRACK
    QList<CueTrack> tracks;  // at least one, in the sheet's order
    bool operator==(const CueSheet&) const = default;
};

}  // namespace torvelina::library
