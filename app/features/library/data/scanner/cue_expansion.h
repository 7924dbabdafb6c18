#pragma once
// CUE sheets beside the scanned files: an audio file that a sheet describes is replaced, at its
// place in the list, by one track per song of the sheet, each playing its stretch of the file.

#include "app/features/library/data/cue/cue_sheet.h"
#include "app/features/library/data/scanner/music_walk.h"
#include "app/features/playback/domain/entities/track.h"

#include <QList>

namespace torvelina::library {

// The songs of one file: ids "<file id>#cue<number>", the sheet's titles and performers over the
// file's tags. Empty when a song starts at or after the file's known length (the sheet does not
// fit the file).
QList<playback::Track> cueTracksFor(const playback::Track& file, const CueSheet& sheet);

// Reads the ".cue" files in the folders of the tracks and expands every file a sheet claims (the
// first sheet to claim a file wins); the songs of a claimed file get its folder's cover. Folders
// the walk listed are not listed again. Blocks on the file system; safe on any thread.
QList<playback::Track> expandCueAlbums(const QList<playback::Track>& tracks,
                                       const WalkedCueSheets& walked = {});

}  // namespace torvelina::library
