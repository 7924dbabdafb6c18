/*
 * Checks how song lyrics are found: plain text comes from the tags inside an audio file, timed
 * lines from an .lrc file beside it or else from those same tags. Fixture cases write small files
 * into a temporary folder, then wait for the service's tasks through runTask and compare the
 * result. Lyrics that are not there come back as std::nullopt, not as an error. Other cases call
 * the static path and ID3 helpers directly, and the last one swaps in its own tag reader to count
 * how often it is asked.
 */
#include "app/features/library/data/lyrics/lyrics_service.h"
#include "tests/library/support/audio_fixture_files.h"
#include "tests/library/support/qt_printers.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QTemporaryDir>

#include <algorithm>

namespace torvelina::library {
namespace {

using namespace std::chrono_literals;
using testing::makeAudioFile;
using testing::TagSpec;
using testing::writeBytes;
using testing_support::runTask;
using Lines = std::vector<LyricLine>;

// The title is set even when the lyrics are null, so such a file lacks only its lyrics and not its
// other tag data.
TagSpec withLyrics(const QString& lyrics) {
    TagSpec tags;
    tags.title = QStringLiteral("Song");
    tags.lyrics = lyrics;
    return tags;
}

class LyricsServiceTest : public ::testing::Test {
protected:
    // The files a case wrote seed the lyrics fuzz targets.
    void TearDown() override {
        // The temporary folder is deleted when dir_ is destroyed, which comes after TearDown, so
        // its files can still be collected here.
        testing_support::keepFuzzSeedFiles("lrc_lyrics", dir_.path().toStdString(), ".lrc");
        testing_support::keepFuzzSeedFiles("id3_lyrics", dir_.path().toStdString(), ".mp3");
    }
    QString file(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir_;
    LyricsService service_;
};

TEST_F(LyricsServiceTest, PlainLyricsFromTheFilesOwnFrameElseFromAnyTagFormat) {
    ASSERT_TRUE(makeAudioFile(file("a.mp3"), withLyrics(QString::fromUtf8("Первая строка\nВторая"))));
    EXPECT_EQ(runTask(service_.getLyrics(file("a.mp3"))), QString::fromUtf8("Первая строка\nВторая"));

    // Blanks and the line end around the text are cut, while the line break inside the text above
    // stays.
    ASSERT_TRUE(makeAudioFile(file("b.flac"), withLyrics(QStringLiteral("  Vorbis lyrics \n"))));
    EXPECT_EQ(runTask(service_.getLyrics(file("b.flac"))), QStringLiteral("Vorbis lyrics"));

    // A song without lyrics and a song that does not exist give the same answer, so a caller
    // cannot tell the two apart.
    ASSERT_TRUE(makeAudioFile(file("c.flac"), withLyrics(QString())));
    EXPECT_EQ(runTask(service_.getLyrics(file("c.flac"))), std::nullopt);
    EXPECT_EQ(runTask(service_.getLyrics(file("missing.mp3"))), std::nullopt);
}

TEST_F(LyricsServiceTest, AnLrcFileBesideTheSongWinsForTimedLinesAndIsNeverReadForPlainText) {
    ASSERT_TRUE(makeAudioFile(file("a.mp3"), withLyrics(QStringLiteral("[00:01.00]From the tag"))));
    // The bytes after the time tag are not valid UTF-8, so the expected word appears only if the
    // reader falls back to the Cyrillic code page. The title line has no time and yields no lyric
    // line, and [00:02.50] becomes 2 * 1000 + 500 = 2500 ms.
    ASSERT_TRUE(
        writeBytes(file("a.lrc"), "[ti:Song]\r\n[00:02.50]\xCF\xF0\xE8\xE2\xE5\xF2\r\n"));  // Windows-1251
    EXPECT_EQ(runTask(service_.getSyncedLyrics(file("a.mp3"))),
              (Lines{{2500ms, QString::fromUtf8("Привет")}}));
    EXPECT_EQ(runTask(service_.getLyrics(file("a.mp3"))), QStringLiteral("[00:01.00]From the tag"));
}

TEST_F(LyricsServiceTest, WithoutAnLrcFileTheTagLyricsAreReadAsLrc) {
    // The lines are written out of order on purpose: the result must be sorted by time, 1 s before
    // 3 s.
    ASSERT_TRUE(makeAudioFile(file("a.flac"), withLyrics(QStringLiteral("[00:03]Three\n[00:01]One"))));
    // An .lrc file without a single time tag must not hide the timed lyrics in the song's own tag.
    ASSERT_TRUE(writeBytes(file("a.lrc"), "no time tags here"));
    EXPECT_EQ(runTask(service_.getSyncedLyrics(file("a.flac"))), (Lines{{1s, "One"}, {3s, "Three"}}));

    ASSERT_TRUE(makeAudioFile(file("plain.flac"), withLyrics(QStringLiteral("Just words"))));
    EXPECT_EQ(runTask(service_.getSyncedLyrics(file("plain.flac"))), std::nullopt);
}

TEST(LyricsServiceLrcPath, TheExtensionIsTakenFromTheFileNameOnly) {
    EXPECT_EQ(LyricsService::lrcPathFor("/m/song.flac"), QStringLiteral("/m/song.lrc"));
    EXPECT_EQ(LyricsService::lrcPathFor("/m/a.b.mp3"), QStringLiteral("/m/a.b.lrc"));
    // The dot belongs to the folder vol.2. Cutting at the last dot of the whole path would give
    // /m/vol.lrc, a file in another place.
    EXPECT_EQ(LyricsService::lrcPathFor("/m/vol.2/track"), std::nullopt);
    EXPECT_EQ(LyricsService::lrcPathFor("track"), std::nullopt);
}

// A buffer that remembers the largest read asked of it: QIODevice::read sizes its result by the
// request before any byte arrives. Opened unbuffered, so the requests are the reader's own.
class RequestRecordingBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    qint64 largestRequest = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Noted before the base class cuts the request down to the bytes it has; the returned
        // count could not show an oversized request.
        largestRequest = std::max(largestRequest, maxSize);
        return QBuffer::readData(data, maxSize);
    }
};

TEST(LyricsServiceId3Tag, AHeaderClaimingMoreThanTheFileHoldsReservesNothingForIt) {
    // Tag size 0x7F7F7F7F as a syncsafe number: 256 MB claimed by a 64-byte file.
    QByteArray claimsTooMuch("ID3\x04\x00\x00\x7F\x7F\x7F\x7F", 10);
    claimsTooMuch.append(54, 'x');
    RequestRecordingBuffer lying;
    lying.setData(claimsTooMuch);
    ASSERT_TRUE(lying.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_EQ(LyricsService::id3TagBytes(lying), std::nullopt);
    // A null result alone would not be enough, since the reader could still have asked for the
    // whole claim first. No single request may exceed the 64 bytes that exist.
    EXPECT_LE(lying.largestRequest, claimsTooMuch.size());

    // The size field counts the bytes after the ten-byte header, so 10 + 4 = 14 bytes are
    // expected, ending with "abcd".
    QByteArray fits("ID3\x03\x00\x00\x00\x00\x00\x04", 10);
    fits.append("abcdrest of the file");
    RequestRecordingBuffer honest;
    honest.setData(fits);
    ASSERT_TRUE(honest.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_EQ(LyricsService::id3TagBytes(honest), fits.left(14));
}

TEST(LyricsServiceMemo, TheLastFilesTagReadIsRememberedAlsoWhenItFoundNothing) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.flac");
    const QString b = dir.filePath("b.flac");
    ASSERT_TRUE(writeBytes(a, "fLaC?"));
    ASSERT_TRUE(writeBytes(b, "fLaC?"));
    QStringList reads;
    LyricsService service([&reads](const QString& path) -> std::optional<QString> {
        reads << path;  // the worker runs while the test waits: no overlap
        return std::nullopt;
    });

    EXPECT_EQ(runTask(service.getSyncedLyrics(a)), std::nullopt);
    EXPECT_EQ(runTask(service.getLyrics(a)), std::nullopt);
    EXPECT_EQ(runTask(service.getSyncedLyrics(a)), std::nullopt);
    // Three questions of both kinds cost one read: the empty answer is remembered like a found
    // one, and both kinds share it.
    EXPECT_EQ(reads, QStringList{a});

    EXPECT_EQ(runTask(service.getLyrics(b)), std::nullopt);
    EXPECT_EQ(runTask(service.getLyrics(a)), std::nullopt);
    // Only the last file is remembered. Asking for b replaced a, so a had to be read once more.
    EXPECT_EQ(reads, (QStringList{a, b, a}));
}

}  // namespace
}  // namespace torvelina::library
