#pragma once
// Why a file handed to the program cannot play, told before it reaches the player: missing, a
// folder, empty, unreadable, or of an audio type the tag reader knows but not readable as such
// (random bytes named ".flac"). Types the reader does not know go on to the player, whose own
// decoders may still play them. Synchronous; a quick look at the file's head.

#include <QString>

#include <optional>

namespace torvelina {

enum class IncomingSkipReason { notFound, folder, empty, unreadable, notAudio };

// Nothing when the file may play. `path` is absolute.
std::optional<IncomingSkipReason> checkIncomingFile(const QString& path);

}  // namespace torvelina
