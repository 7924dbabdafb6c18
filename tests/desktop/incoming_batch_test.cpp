// Files handed to the program turned into one queue, and the files left out with their reasons.

#include "app/features/desktop/data/incoming_batch.h"
#include "app/core/localization/l10n.h"
#include "app/features/desktop/data/incoming_playlist_tracks.h"
#include "app/l10n/lookup_app_localizations.h"
#include "desktop/support/wav_bytes.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// Builds batches from real files in a temporary folder and checks which tracks come out and which
// names are left out, with their reasons. write() creates a file, incoming() names it as it would
// be handed over, and build() runs buildIncomingBatch with the temporary folder as the working
// folder. Playlists are read by incomingPlaylistTracks unless a test brings its own source,
// whereas stored library tracks exist only where a test supplies them. The texts are the English
// ones, so artists, albums and messages are compared in that wording.
class IncomingBatchTest : public ::testing::Test {
protected:
    void SetUp() override { texts = lookupAppLocalizations(u"en").value(); }

    // Makes missing parent folders too, so a name like "music/one.flac" works. The file is closed
    // when the function returns, so its bytes are written out before a batch reads it. A failed
    // open is only an EXPECT, since a gtest ASSERT cannot be used in a function that returns a
    // value.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray wav() { return testing::silentWavBytes(); }
    IncomingAudio incoming(const QString& uri, const QString& title = QStringLiteral("t")) {
        return {uri, title};
    }
    // The sources are taken by value, so the default playlist reader can be filled in without
    // changing the caller's copy.
    IncomingBatch build(const QList<IncomingAudio>& files, IncomingBatchSources sources = {}) {
        if (!sources.playlistTracks)
            sources.playlistTracks = [this](const QString& path) {
                return incomingPlaylistTracks(path, *texts);
            };
        return buildIncomingBatch(files, dir.path(), sources, *texts);
    }

    QTemporaryDir dir;
    l10n::AppLocalizationsPtr texts;
};

TEST_F(IncomingBatchTest, FilesPlayInArrivalOrderAsOpenedFiles) {
    const QString a = write(QStringLiteral("a.wav"), wav());
    const QString b = write(QStringLiteral("b.wav"), wav());
    const IncomingBatch batch =
        build({incoming(a, QStringLiteral("a")), incoming(QStringLiteral("b.wav"), QStringLiteral("b")),
               incoming(a, QStringLiteral("a"))});
    ASSERT_EQ(batch.tracks.size(), 3);
    EXPECT_EQ(batch.tracks[0].id, a);
    EXPECT_EQ(batch.tracks[1].id, b) << "a relative path is taken from the working folder";
    EXPECT_EQ(batch.tracks[1].filePath, b);
    EXPECT_EQ(batch.tracks[1].title, QStringLiteral("b"));
    EXPECT_EQ(batch.tracks[1].artist, QStringLiteral("Unknown artist"));
    EXPECT_EQ(batch.tracks[1].album, QStringLiteral("Opened file"));
    // The files are real WAV files, but their length is not read while the batch is built; the
    // track starts with 0.
    EXPECT_EQ(batch.tracks[1].durationInSeconds, 0);
    EXPECT_EQ(batch.tracks[2].id, a) << "a file handed over twice plays twice";
    EXPECT_TRUE(batch.skipped.isEmpty());
}

TEST_F(IncomingBatchTest, ALibraryFileKeepsItsStoredTagsOnlyWhenItsPathMatchesExactly) {
    const QString a = write(QStringLiteral("Song.wav"), wav());
    IncomingBatchSources sources;
    // Answers for this one exact path and has nothing for any other. The title handed over is
    // "Song", so "Stored title" in the result shows that the stored track wins over it.
    sources.storedTrack = [a](const QString& path) -> std::optional<playback::Track> {
        if (path != a) return std::nullopt;
        playback::Track stored;
        stored.id = a;
        stored.title = QStringLiteral("Stored title");
        stored.artist = QStringLiteral("Stored artist");
        stored.albumArtPath = QStringLiteral("/covers/x.jpg");
        stored.filePath = a;
        return stored;
    };
    const IncomingBatch batch = build({incoming(a, QStringLiteral("Song"))}, sources);
    ASSERT_EQ(batch.tracks.size(), 1);
    EXPECT_EQ(batch.tracks[0].title, QStringLiteral("Stored title"));
    EXPECT_EQ(batch.tracks[0].albumArtPath, QStringLiteral("/covers/x.jpg"));
}

TEST_F(IncomingBatchTest, FilesThatCannotPlayAreNamedWithTheirReasonAndTheRestPlay) {
    const QString good = write(QStringLiteral("good.wav"), wav());
    write(QStringLiteral("empty.flac"), QByteArray());
    // Random bytes under a .flac name show that the content decides and not the ending. The fixed
    // seed 7 gives the same 64 KiB on every run, so the outcome cannot change by chance.
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator random(7);
    for (char& c : noise) c = char(random.bounded(256));
    write(QStringLiteral("noise.flac"), noise);
    QDir(dir.path()).mkdir(QStringLiteral("Album"));
    // The four bad files come first and the good one last, so the single track shows that a
    // skipped file does not end the batch. The skipped list keeps the order of arrival.
    const IncomingBatch batch =
        build({incoming(QStringLiteral("missing.flac")), incoming(QStringLiteral("Album")),
               incoming(QStringLiteral("empty.flac")), incoming(QStringLiteral("noise.flac")),
               incoming(good, QStringLiteral("good"))});
    ASSERT_EQ(batch.tracks.size(), 1);
    EXPECT_EQ(batch.tracks[0].id, good);
    const QList<IncomingSkip> expected{{QStringLiteral("missing.flac"), IncomingSkipReason::notFound},
                                       {QStringLiteral("Album"), IncomingSkipReason::folder},
                                       {QStringLiteral("empty.flac"), IncomingSkipReason::empty},
                                       {QStringLiteral("noise.flac"), IncomingSkipReason::notAudio}};
    EXPECT_EQ(batch.skipped, expected);
    EXPECT_EQ(
        incomingSkippedMessage(batch.skipped, *texts),
        QStringLiteral("Some files were not played:\nmissing.flac (not found)\nAlbum (a folder, not a file)\n"
                       "empty.flac (empty file)\nnoise.flac (not an audio file)"));
    // With nothing skipped the message is empty, without even its heading line.
    EXPECT_TRUE(incomingSkippedMessage({}, *texts).isEmpty());
}

TEST_F(IncomingBatchTest, PlaylistsInAnyLetterCaseExpandIntoTheirEntries) {
    // Ten bytes of 'x' are no audio, yet the entry becomes a track below: files named by a
    // playlist are not put through the content check that files handed over directly get.
    write(QStringLiteral("music/one.flac"), QByteArray(10, 'x'));
    // The length and title of the #EXTINF line belong to the entry right after it, one.flac, which
    // gets 215 seconds and "Artist - Title". The two addresses have no such line and must not
    // inherit it.
    const QString list = write(QStringLiteral("music/Mix.M3U"),
                               "#EXTM3U\n#EXTINF:215,Artist - Title\none.flac\n"
                               "https://radio.example.org:8000/live?x=1\nHTTP://Upper.example/a.mp3\n");
    const IncomingBatch batch = build({incoming(list, QStringLiteral("Mix"))});
    ASSERT_EQ(batch.tracks.size(), 3);
    const playback::Track& local = batch.tracks[0];
    EXPECT_EQ(local.id, dir.filePath(QStringLiteral("music/one.flac")))
        << "relative entries mean the playlist's folder";
    EXPECT_EQ(local.filePath, local.id);
    EXPECT_EQ(local.title, QStringLiteral("Artist - Title"));
    EXPECT_EQ(local.artist, QStringLiteral("Unknown artist"));
    EXPECT_EQ(local.album, QStringLiteral("Mix.M3U"));
    EXPECT_EQ(local.durationInSeconds, 215);
    const playback::Track& stream = batch.tracks[1];
    // The id is "radio_" followed by the whole address, with port and query. The artist is the
    // host without its port, and the title the last part of the path without the query, here
    // "live".
    EXPECT_EQ(stream.id, QStringLiteral("radio_https://radio.example.org:8000/live?x=1"));
    EXPECT_EQ(stream.artist, QStringLiteral("radio.example.org"));
    EXPECT_EQ(stream.album, QStringLiteral("Mix.M3U"));
    EXPECT_EQ(stream.title, QStringLiteral("live"));
    // A scheme in capitals is no stream line: the entry keeps its text as its id.
    EXPECT_EQ(batch.tracks[2].id, QStringLiteral("HTTP://Upper.example/a.mp3"));
    EXPECT_EQ(batch.tracks[2].artist, QStringLiteral("Unknown artist"));
}

TEST_F(IncomingBatchTest, APlaylistOverFourMebibytesIsOneTrackOfItsOwn) {
    // A valid entry stands at the very start and is followed by 5 MiB of filler, which puts the
    // file over the 4 MiB limit. It is thus the size, not a lack of entries, that keeps the list
    // from being expanded.
    QByteArray big = "[playlist]\nFile1=/music/a.flac\n";
    big.append(QByteArray(5 * 1024 * 1024, '#'));
    const QString list = write(QStringLiteral("big.pls"), big);
    const IncomingBatch batch = build({incoming(list, QStringLiteral("big"))});
    ASSERT_EQ(batch.tracks.size(), 1);
    // The batch then holds the playlist's own path as an opened file, and /music/a.flac does not
    // appear at all.
    EXPECT_EQ(batch.tracks[0].id, list);
    EXPECT_EQ(batch.tracks[0].filePath, list);
    EXPECT_EQ(batch.tracks[0].album, QStringLiteral("Opened file"));
}

TEST_F(IncomingBatchTest, APlaylistWithoutEntriesIsQueuedAsAFile) {
    // Small enough to be read, but with comment lines only. An empty result from the playlist
    // reader falls back to queuing the list itself, so the file handed over does not vanish
    // without a trace.
    const QString list = write(QStringLiteral("nothing.m3u"), "#EXTM3U\n# only comments\n");
    const IncomingBatch batch = build({incoming(list, QStringLiteral("nothing"))});
    ASSERT_EQ(batch.tracks.size(), 1);
    EXPECT_EQ(batch.tracks[0].id, list);
}

}  // namespace
}  // namespace torvelina
