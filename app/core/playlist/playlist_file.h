#pragma once
// M3U (plain and extended) and PLS playlist files turned into their entries. Pure functions
// over the file's bytes or text: no file is opened and nothing is written.

#include "app/core/playlist/playlist_entry.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace torvelina::playlist {

// Strict UTF-8, else Windows-1251 as Windows playlist writers mean it: 0x98 is a small tilde and
// 0xA0 a plain space. `name` is the file's path or name; only its ending is looked at.
std::vector<PlaylistEntry> parsePlaylistBytes(const QByteArray& bytes, const QString& name);

// PLS when the text has a "[playlist]" section or "FileN=" lines, or the name ends in ".pls";
// M3U otherwise. Entries in file order (PLS: by entry number), paths as written. Odd lines are
// skipped, never fatal: a PLS entry number beyond 64 bits drops only its own line.
std::vector<PlaylistEntry> parsePlaylist(const QString& text, const QString& name);

}  // namespace torvelina::playlist
