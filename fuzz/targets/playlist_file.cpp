// A playlist file as a user downloads it: any bytes, read as M3U and as PLS, give entries and never
// a crash; every entry has a trimmed, non-empty path and no negative length.

#include "app/core/playlist/playlist_file.h"
#include "fuzz/support/fuzz_inputs.h"

using namespace torvelina;

TORVELINA_FUZZ_TARGET(playlist_file) {
    const QByteArray file = fuzz::asByteArray(bytes);
    for (const char* name : {"list.m3u8", "list.pls"}) {
        for (const playlist::PlaylistEntry& entry :
             playlist::parsePlaylistBytes(file, QString::fromLatin1(name))) {
            TORVELINA_FUZZ_EXPECT(!entry.path.isEmpty());
            TORVELINA_FUZZ_EXPECT(entry.path == entry.path.trimmed());
            TORVELINA_FUZZ_EXPECT(!entry.seconds || *entry.seconds >= 0);
            (void)entry.displayName();
        }
    }
}
