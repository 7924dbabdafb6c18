#pragma once
// Why a local file cannot play: missing, a folder, empty, unreadable, or of an audio type the tag
// reader knows but not readable as such (random bytes named ".flac"). Types the reader does not
// know may still play through the player's own decoders, so they count as playable here.
// Synchronous; a quick look at the file's head.

#include <QString>

#include <optional>

class AppLocalizations;

namespace torvelina::playback {

enum class UnplayableReason { notFound, folder, empty, unreadable, notAudio };

// Nothing when the file may play. `path` is absolute.
std::optional<UnplayableReason> whyUnplayable(const QString& path);

// "<name> (empty file)" and the like, in the language of `texts`.
QString unplayableFileLine(const QString& name, UnplayableReason reason, const AppLocalizations& texts);

}  // namespace torvelina::playback
