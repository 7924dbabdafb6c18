#pragma once
// Why a file handed to the program cannot play, told before it reaches the player: the player's
// own check (missing, a folder, empty, unreadable, not readable as the audio type it claims).

#include "app/features/playback/data/unplayable_file_check.h"

namespace torvelina {

using IncomingSkipReason = playback::UnplayableReason;

// Nothing when the file may play. `path` is absolute.
inline std::optional<IncomingSkipReason> checkIncomingFile(const QString& path) {
    return playback::whyUnplayable(path);
}

}  // namespace torvelina
