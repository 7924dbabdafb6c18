#pragma once
// What the player page's header, its menu and its timer bars decide, apart from their widgets:
// the folder of a track, the queue position, which menu items a track gets, the remaining-time
// text and which tracks can become an alarm.

#include "app/features/playback/domain/entities/track.h"

#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

class AppLocalizations;

namespace torvelina::player {

// The folder of a local file: the path before its last "/", when that lies past the first
// character. A back-slash is an ordinary file-name character here. Stream addresses (http and
// https) and empty paths have none.
std::optional<QString> folderOfLocalPath(const QString& path);
// The folder of the current track; none without a track.
std::optional<QString> currentTrackFolder(const std::optional<playback::Track>& track);

// Where the current track stands in the queue: the 1-based index in the whole queue, and, when
// the current folder holds some but not all of the queue, the rank within that folder.
struct QueuePosition {
    std::int64_t index = 0;
    std::int64_t total = 0;
    std::int64_t inFolder = 0;  // 0: no folder count is shown
    std::int64_t folderCount = 0;
    bool operator==(const QueuePosition&) const = default;
};
// None for a queue under two tracks or an index outside it.
std::optional<QueuePosition> queuePosition(const QList<playback::Track>& queue, std::int64_t currentIndex);
// "3 / 5", or "2 of 3 / 5" with the folder count.
QString queuePositionText(const QueuePosition& position, const AppLocalizations& texts);

// The header menu's items, in the order they are shown.
enum class PlayerMenuItem { papka, record, lyrics, skin, sleep, stopAfter, schedule, deleteTrack, exit };
// The item's key, also the end of its object name.
QString playerMenuKey(PlayerMenuItem item);

struct PlayerMenuFacts {
    bool hasTrack = false;
    bool radio = false;
    bool hasFolder = false;
    bool inLibrary = false;
};
QList<PlayerMenuItem> playerMenuItems(const PlayerMenuFacts& facts);

// A remaining time: "4:05" under an hour, "1h 05m" from an hour on.
QString remainingTimeText(std::chrono::milliseconds remaining, const AppLocalizations& texts);
// The recording's progress: "01:15 · 3.0 МБ".
QString recordingProgressText(std::int64_t seconds, std::int64_t bytes);

// Whether a track can wake the user: not a station, not an http(s) address.
bool isLocalAlarmTrack(const playback::Track& track);

// The sleep timer dialog's choices, in minutes.
inline constexpr std::int64_t kSleepTimerChoices[] = {15, 30, 45, 60, 90, 120};

}  // namespace torvelina::player
