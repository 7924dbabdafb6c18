/*
 * Checks which playlist entries may be played and what path they end up with. resolvePlaylistEntry
 * is tested on single entries against a given folder, then importPlaylistBytes on whole playlists,
 * where parsing comes first and refused entries vanish from the result.
 */
#include "app/core/playlist/playlist_import.h"
#include "tests/library/support/qt_printers.h"

#include <gtest/gtest.h>

namespace torvelina::playlist {
namespace {

struct ResolveCase {
    QString written;
    std::optional<QString> expected;  // nothing: refused
};

TEST(PlaylistImport, LocalFilesAndWebStreamsPassEverythingElseIsRefused) {
    // Relative paths are joined to the folder and tidied, so "../Album" under /music/lists becomes
    // /music/Album. File addresses lose their scheme and percent codes, while web addresses stay
    // as written, upper case included.
    const ResolveCase cases[] = {
        {"song.mp3", "/music/lists/song.mp3"},
        {"../Album/01 - Intro.flac", "/music/Album/01 - Intro.flac"},
        {"./sub//x.ogg", "/music/lists/sub/x.ogg"},
        {"/abs/path.mp3", "/abs/path.mp3"},
        {"file:///abs/a%20b.mp3", "/abs/a b.mp3"},
        {"FILE:///abs/c.mp3", "/abs/c.mp3"},
        {"http://radio.example/stream", "http://radio.example/stream"},
        {"https://radio.example/a.mp3?x=1", "https://radio.example/a.mp3?x=1"},
        {"rtsp://cam.example/live", "rtsp://cam.example/live"},
        {"rtmp://media.example/app", "rtmp://media.example/app"},
        {"HTTP://radio.example/upper", "HTTP://radio.example/upper"},
        // Texts a demuxer would take as a protocol stay plain files of the playlist's folder.
        {"concat:/etc/a|/etc/b", "/music/lists/concat:/etc/a|/etc/b"},
        {"-", "/music/lists/-"},
        {"lavfi://sine=frequency=1000", std::nullopt},
        {"ytdl://someone", std::nullopt},
        {"edl://a.mp3,0,10", std::nullopt},
        {"av://lavfi:anullsrc", std::nullopt},
        {"smb://server/share/a.mp3", std::nullopt},
        {"file://remotehost/a.mp3", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto resolved = resolvePlaylistEntry({c.written, "T", 5}, "/music/lists");
        // Stops the test on a mismatch, so past the next line both optionals hold a value and can
        // be dereferenced.
        ASSERT_EQ(resolved.has_value(), c.expected.has_value()) << c.written.toStdString();
        if (!resolved) continue;
        EXPECT_EQ(resolved->path, *c.expected) << c.written.toStdString();
        EXPECT_EQ(resolved->title, "T");
        EXPECT_EQ(resolved->seconds, 5);
    }
}

TEST(PlaylistImport, RelativeEntriesNeedAnAbsolutePlaylistFolder) {
    // Without an absolute folder there is nothing to anchor a relative path to; an absolute entry
    // needs no folder at all.
    EXPECT_FALSE(resolvePlaylistEntry({"song.mp3", "", std::nullopt}, "lists").has_value());
    EXPECT_FALSE(resolvePlaylistEntry({"song.mp3", "", std::nullopt}, "").has_value());
    EXPECT_TRUE(resolvePlaylistEntry({"/m/song.mp3", "", std::nullopt}, "").has_value());
}

TEST(PlaylistImport, FileEntriesResolveAgainstThePlaylistsFolderAndRefusedOnesDrop) {
    // The middle entry is refused, and its title and length must not slip onto the radio entry
    // that follows.
    const QByteArray m3u =
        "#EXTM3U\n#EXTINF:10,Local\nAlbum/01.mp3\n#EXTINF:-1,Tone\nlavfi://sine\n"
        "#EXTINF:-1,Radio\nhttps://radio.example/live\n";
    const std::vector<PlaylistEntry> entries = importPlaylistBytes(m3u, "/home/u/Lists/mix.m3u");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (PlaylistEntry{"/home/u/Lists/Album/01.mp3", "Local", 10}));
    EXPECT_EQ(entries[1], (PlaylistEntry{"https://radio.example/live", "Radio", std::nullopt}));

    // The folder here is the root, and joining must give one slash, not two.
    const auto pls = importPlaylistBytes("[playlist]\nFile1=b.flac\n", "/x.pls");
    ASSERT_EQ(pls.size(), 1u);
    EXPECT_EQ(pls[0].path, "/b.flac");
}

}  // namespace
}  // namespace torvelina::playlist
