#pragma once
// A batch of files handed to the program, turned into the player's queue: each path made
// absolute against the working folder; playlist files (".m3u", ".m3u8", ".pls", any letter case)
// expanded into their entries; library files with their stored tags; any other file as an
// opened file under its name. Files that cannot play are left out and named, with the reason,
// in one message.

#include "app/core/services/incoming_audio_service.h"
#include "app/features/desktop/data/incoming_file_check.h"
#include "app/features/playback/domain/entities/track.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppLocalizations;

namespace torvelina {

struct IncomingSkip {
    QString name;  // the file's name as the user gave it
    IncomingSkipReason reason;
    bool operator==(const IncomingSkip&) const = default;
};

struct IncomingBatch {
    QList<playback::Track> tracks;
    QList<IncomingSkip> skipped;
};

struct IncomingBatchSources {
    // The library's record of the file (keys compared exactly), or none.
    std::function<std::optional<playback::Track>(const QString& absolutePath)> storedTrack;
    // The playlist's tracks; empty when it gives none (it is then queued as a file of its own).
    std::function<QList<playback::Track>(const QString& absolutePath)> playlistTracks;
    // Why the file cannot play, or none.
    std::function<std::optional<IncomingSkipReason>(const QString& absolutePath)> check = checkIncomingFile;
};

bool isPlaylistPath(const QString& path);

// `texts` names opened files ("Unknown artist", "Opened file") in the language in force now.
IncomingBatch buildIncomingBatch(const QList<IncomingAudio>& files, const QString& workingFolder,
                                 const IncomingBatchSources& sources, const AppLocalizations& texts);

// "Some files were not played:" and one line per file with its reason; empty without skips.
QString incomingSkippedMessage(const QList<IncomingSkip>& skipped, const AppLocalizations& texts);

}  // namespace torvelina
