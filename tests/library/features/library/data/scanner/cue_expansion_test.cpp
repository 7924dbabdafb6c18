/*
 * Tests how one audio file that holds a whole album is replaced, in a list of scanned tracks, by
 * the songs its cue sheet describes. The cases write sheets into a temporary folder, while most
 * audio files exist only as Track values, then call expandCueAlbums and compare ids. A song's id
 * is the file's id followed by #cue and its track number. When a sheet is unreadable, ambiguous or
 * does not fit the file's length, the list must come back unchanged.
 */
#include "app/features/library/data/scanner/cue_expansion.h"
#include "app/features/library/data/library_console.h"
#include "tests/library/support/qt_printers.h"
#include "tests/library/support/tag_bytes.h"
#include "tests/library/support/tag_writer.h"
#include "tests/support/fuzz_seed.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace torvelina::library {
namespace {

using playback::Track;
using torvelina::testing::fakeJpeg;
using torvelina::testing::writeBytes;

// The default length of 2400 s is 40 minutes, well past the start of the second song in the
// default sheet. The tag values let a case tell what a song takes from the sheet and what it
// inherits from the file.
Track fileTrack(const QString& path, std::int64_t seconds = 2400) {
    Track t;
    t.id = path;
    t.filePath = path;
    t.title = "tag title";
    t.artist = "Tag Artist";
    t.album = "Tag Album";
    t.durationInSeconds = seconds;
    t.genre = "Jazz";
    t.year = 1977;
    return t;
}

// The default body leaves the second song untitled and writes its number as "2" instead of "02",
// so both forms are read.
QByteArray sheet(const char* file, const char* body =
                                       "TRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
                                       "TRACK 2 AUDIO\nINDEX 01 03:25:37\n") {
    return QByteArray("PERFORMER \"Sheet Band\"\nTITLE \"Sheet Album\"\nFILE \"") + file + "\" WAVE\n" + body;
}

class CueExpansion : public ::testing::Test {
protected:
    void SetUp() override {
        LibraryConsole::setSink([this](const QString& line) { lines_.append(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before the fixture is destroyed.
        LibraryConsole::setSink({});
        testing_support::keepFuzzSeedFiles("cue_sheet", dir_.path().toStdString(), ".cue");
    }
    QString path(const QString& relative) const { return dir_.filePath(relative); }
    QStringList ids(const QList<Track>& tracks) const {
        QStringList out;
        // Cuts off the temporary folder and the slash after it, leaving ids that are the same on
        // each run.
        for (const Track& t : tracks) out.append(t.id.mid(dir_.path().size() + 1));
        return out;
    }

    QTemporaryDir dir_;
    QStringList lines_;
};

TEST_F(CueExpansion, ReplacesTheClaimedFileByItsSongsInPlace) {
    // The sheet names a .wav while the file on disk is a .flac, as happens when an image is
    // compressed after ripping; the match must ignore the extension.
    ASSERT_TRUE(writeBytes(path("A/CDImage.cue"), sheet("CDImage.wav")));
    ASSERT_TRUE(writeBytes(path("A/CDImage.flac"), "audio"));
    ASSERT_TRUE(writeBytes(path("A/folder.jpg"), fakeJpeg()));
    const QList<Track> tracks{fileTrack(path("0.mp3")), fileTrack(path("A/CDImage.flac")),
                              fileTrack(path("B/z.mp3"))};

    const QList<Track> expanded = expandCueAlbums(tracks);
    // The songs stand where their file stood, between its neighbours, so the order of the list is
    // kept.
    EXPECT_EQ(ids(expanded), (QStringList{"0.mp3", "A/CDImage.flac#cue1", "A/CDImage.flac#cue2", "B/z.mp3"}));
    const Track& first = expanded[1];
    EXPECT_EQ(first.title, "One");
    EXPECT_EQ(first.artist, "Sheet Band");
    EXPECT_EQ(first.album, "Sheet Album");
    EXPECT_EQ(first.filePath, path("A/CDImage.flac"));
    EXPECT_EQ(first.durationInSeconds, 205);
    EXPECT_EQ(first.trackNumber, 1);
    EXPECT_EQ(first.cueStartMs, 0);
    // Cue times are minutes, seconds and frames, with 75 frames to a second: 03:25:37 is 205 s
    // plus 37 / 75 s, or 205,493 ms. The first song ends where the second starts.
    EXPECT_EQ(first.cueEndMs, 205'493);
    // Genre and year are missing from the sheet, so they come from the file's tags, while the
    // artist and album above come from the sheet.
    EXPECT_EQ(first.genre, "Jazz");
    EXPECT_EQ(first.year, 1977);
    EXPECT_EQ(first.albumArtPath, path("A/folder.jpg"));
    const Track& last = expanded[2];
    // A song without a title is named by its number.
    EXPECT_EQ(last.title, "2");
    EXPECT_EQ(last.cueStartMs, 205'493);
    // The last song has no end of its own and runs to the end of the file.
    EXPECT_EQ(last.cueEndMs, std::nullopt);
    EXPECT_EQ(last.durationInSeconds, 2194) << "2,400,000 ms - 205,493 ms, whole seconds";
    // Three folders hold the three tracks. One file became two songs, so 3 - 1 + 2 = 4 tracks
    // result.
    EXPECT_EQ(lines_.last(),
              QString::fromUtf8("TorvelinaCue: папок 3, листов подошло 1, песен 2; треков было 3, "
                                "станет 4"));
}

TEST_F(CueExpansion, AnAmbiguousStemClaimsNothing) {
    // The file named in the sheet does not exist, so only the sheet's own name, Album, can lead to
    // one.
    ASSERT_TRUE(writeBytes(path("A/Album.cue"), sheet("missing.wav")));
    const QList<Track> both{fileTrack(path("A/Album.flac")), fileTrack(path("A/Album.ape"))};
    // Two files share that stem and nothing tells which is meant, so neither is touched.
    EXPECT_EQ(expandCueAlbums(both), both);
    const QList<Track> one{fileTrack(path("A/Album.flac"))};
    EXPECT_EQ(ids(expandCueAlbums(one)), (QStringList{"A/Album.flac#cue1", "A/Album.flac#cue2"}));
}

TEST_F(CueExpansion, AnUnquotedFileLineStillFindsItsFileByStem) {
    // The sheet is called x, so its own name cannot help: the stem must come from the FILE line,
    // although the quotes are missing.
    ASSERT_TRUE(writeBytes(path("A/x.cue"),
                           "FILE Album.flac WAVE\nTRACK 1 AUDIO\nINDEX 01 00:00:00\n"
                           "TRACK 2 AUDIO\nINDEX 01 01:00:00\n"));
    EXPECT_EQ(ids(expandCueAlbums({fileTrack(path("A/Album.flac"))})),
              (QStringList{"A/Album.flac#cue1", "A/Album.flac#cue2"}));
}

TEST_F(CueExpansion, ASheetThatStartsBeyondTheFileClaimsNothing) {
    // The second song starts at 41 * 60 = 2460 s, but the file lasts only 40 * 60 = 2400 s, so the
    // sheet cannot belong to it.
    ASSERT_TRUE(writeBytes(path("A/a.cue"), sheet("a.flac",
                                                  "TRACK 1 AUDIO\nINDEX 01 00:00:00\n"
                                                  "TRACK 2 AUDIO\nINDEX 01 41:00:00\n")));
    const QList<Track> forty{fileTrack(path("A/a.flac"), 40 * 60)};
    EXPECT_EQ(expandCueAlbums(forty), forty);
    // Without a known length the sheet is trusted; the last song's length is then unknown.
    const QList<Track> unknown = expandCueAlbums({fileTrack(path("A/a.flac"), 0)});
    ASSERT_EQ(unknown.size(), 2);
    EXPECT_EQ(unknown[1].durationInSeconds, 0);
}

TEST_F(CueExpansion, TheFirstSheetClaimingAFileWins) {
    ASSERT_TRUE(writeBytes(path("A/1.cue"), sheet("a.flac")));
    // The second sheet numbers its songs 9 and 10. Had it won, the ids would end in #cue9 and
    // #cue10.
    ASSERT_TRUE(writeBytes(path("A/2.cue"), sheet("a.flac",
                                                  "TRACK 9 AUDIO\nINDEX 01 00:00:00\n"
                                                  "TRACK 10 AUDIO\nINDEX 01 00:10:00\n")));
    EXPECT_EQ(ids(expandCueAlbums({fileTrack(path("A/a.flac"))})),
              (QStringList{"A/a.flac#cue1", "A/a.flac#cue2"}));
}

TEST_F(CueExpansion, APathInTheSheetIsResolvedFromItsFolder) {
    // The doubled backslash is one character in the sheet: a Windows separator that must lead into
    // the subfolder CD1.
    ASSERT_TRUE(writeBytes(path("A/a.cue"), sheet("CD1\\disc.wav")));
    // The track intro.mp3 lies in the sheet's own folder and has to pass through untouched.
    EXPECT_EQ(ids(expandCueAlbums({fileTrack(path("A/intro.mp3")), fileTrack(path("A/CD1/disc.flac"))})),
              (QStringList{"A/intro.mp3", "A/CD1/disc.flac#cue1", "A/CD1/disc.flac#cue2"}));
}

// A sheet names its file by name alone; which folder's file it means, case by case.
TEST_F(CueExpansion, ASheetClaimsTheFileBesideItThenTheOneFileOfThatNameElsewhere) {
    struct Case {
        const char* what;
        QStringList sheets;  // folder of each "CDImage.cue", all naming "CDImage.flac"
        QStringList files;   // the scanned files
        QStringList expected;
    };
    const QList<Case> cases{
        {"two albums ripped alike: each sheet claims its own file",
         {"A", "B"},
         {"A/CDImage.flac", "B/CDImage.flac"},
         {"A/CDImage.flac#cue1", "A/CDImage.flac#cue2", "B/CDImage.flac#cue1", "B/CDImage.flac#cue2"}},
        {"the file beside the sheet wins over the one elsewhere",
         {"B"},
         {"A/CDImage.flac", "B/CDImage.flac"},
         {"A/CDImage.flac", "B/CDImage.flac#cue1", "B/CDImage.flac#cue2"}},
        {"none beside the sheet, exactly one elsewhere: that one",
         {"S"},
         {"A/CDImage.flac", "S/notes.mp3"},
         {"A/CDImage.flac#cue1", "A/CDImage.flac#cue2", "S/notes.mp3"}},
        {"none beside the sheet, two elsewhere: neither",
         {"S"},
         {"A/CDImage.flac", "B/CDImage.flac", "S/notes.mp3"},
         {"A/CDImage.flac", "B/CDImage.flac", "S/notes.mp3"}},
    };
    for (const Case& c : cases) {
        // Each case gets an empty folder of its own, so sheets from an earlier case cannot claim
        // its files.
        QTemporaryDir root;
        const auto at = [&](const QString& relative) { return root.filePath(relative); };
        for (const QString& folder : c.sheets)
            ASSERT_TRUE(writeBytes(at(folder + "/CDImage.cue"), sheet("CDImage.flac")));
        QList<Track> tracks;
        // Only the sheets are written to disk; matching works on the paths in the track list.
        for (const QString& file : c.files) tracks.append(fileTrack(at(file)));
        QStringList got;
        for (const Track& t : expandCueAlbums(tracks)) got.append(t.id.mid(root.path().size() + 1));
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(CueExpansion, AnUnreadableSheetLeavesTheFilesWhole) {
    ASSERT_TRUE(writeBytes(path("A/a.cue"), "not a sheet at all"));
    const QList<Track> tracks{fileTrack(path("A/a.flac"))};
    EXPECT_EQ(expandCueAlbums(tracks), tracks);
    // No tracks means no folders to look for sheets in, and the result is simply empty.
    EXPECT_TRUE(expandCueAlbums({}).isEmpty());
}

}  // namespace
}  // namespace torvelina::library
