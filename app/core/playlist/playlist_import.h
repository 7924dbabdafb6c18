#pragma once
// Entries of a playlist file handed to the program, made safe to give to a player. A playlist
// from outside is untrusted: the media player back-ends understand far more than files and web
// addresses (generated sources, other protocols, helper programs), so only local files and
// http, https, rtsp and rtmp addresses pass. Relative entries mean the playlist's own folder,
// as every playlist writer intends, whatever the program's working folder is.

#include "app/core/playlist/playlist_entry.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace torvelina::playlist {

// The entry as the player may be given it, or nothing when it is refused:
// - "http://", "https://", "rtsp://" and "rtmp://" addresses (scheme in any case) as written;
// - "file:" URLs as their local path;
// - absolute paths as written;
// - relative paths joined to `playlistFolder` and cleaned, refused when that folder is not
//   absolute;
// - anything else of the form "scheme://..." is refused.
std::optional<PlaylistEntry> resolvePlaylistEntry(const PlaylistEntry& entry, const QString& playlistFolder);

// The playlist file's entries, parsed (parsePlaylistBytes) and resolved against the folder of
// `playlistPath`, which should be absolute; refused entries are left out. No file is touched.
std::vector<PlaylistEntry> importPlaylistBytes(const QByteArray& bytes, const QString& playlistPath);

}  // namespace torvelina::playlist
