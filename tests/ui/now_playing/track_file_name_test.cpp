// File names, codec labels and sizes from a track's path: URLs with the name in their query, the
// malformed escape, local paths whose folders hold "#" or "?", and the size read once per path.

#include "app/features/playback/domain/utils/track_file_name.h"
#include "app/features/playback/presentation/providers/track_format_provider.h"
#include "platform/state/provider_container.h"
#include "support/run_task.h"
#include "ui/now_playing/language_scope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace torvelina::playback {
namespace {

using std::nullopt;
using testing_support::runTask;

// Returns an optional so that a label can stand beside nullopt in the tables and be compared
// directly with what the functions return.
std::optional<QString> text(const char* s) { return QString::fromUtf8(s); }

// The name in the query counts when the last path segment has no extension:
// stream?filename=Track%2001.flac gives "Track 01.flac", while song.ogg keeps its own name. One
// bad escape, such as %zz or a lone %C3, which is not complete UTF-8, leaves the whole name
// undecoded. A plain local path is not a URL: its %25 stays as written, and "#" or "?" in a folder
// cuts nothing off. A backslash does not separate folders.
TEST(TrackFileName, NamesOfPathsAndUrls) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://cdn.example/stream?filename=Track%2001.flac", "Track 01.flac"},
        {"https://cdn.example/get?filename*=UTF-8''Caf%C3%A9.flac", "Café.flac"},
        {"https://cdn.example/get?FILENAME%2A%3Dutf-8%27%27Caf%C3%A9.flac%3Bx", "Café.flac"},
        {"https://cdn.example/get?id=4&filename=song.mp3&x=1", "song.mp3"},
        {"https://cdn.example/a/song.ogg?filename=other.flac", "song.ogg"},
        {"https://cdn.example/a/My%20Song", "My Song"},
        {"https://cdn.example/a/stream?token=1", "stream"},
        {"https://cdn.example/a/bad%zzname.flac", "bad%zzname.flac"},
        {"https://cdn.example/a/bad%C3name.flac", "bad%C3name.flac"},
        {"https://cdn.example/a/x.mp3#frag", "x.mp3"},
        {"file:///music/a%20b.flac", "a b.flac"},
        {"/music/#1 Hits/a.flac", "a.flac"},
        {"/music/Why?/b.mp3", "b.mp3"},
        {"/music/100%25 Pure.flac", "100%25 Pure.flac"},
        {"C:\\Music\\Album\\01.FLAC", "C:\\Music\\Album\\01.FLAC"},
        {"/", ""},
        {"", ""},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(fileNameFromPath(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

// An unknown extension is shown in capitals, as XYZ is, and a missing or empty one gives no label.
// The extension .m4a reads as AAC until facts say otherwise, while .m4b keeps its own name.
TEST(TrackFileName, CodecLabelsFromExtensions) {
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"/m/a.flac", text("FLAC")},          {"/m/a.M4A", text("AAC")},      {"/m/a.opus", text("OPUS")},
        {"/m/a.wv", text("WavPack")},         {"/m/a.dsf", text("DSF")},      {"/m/a.m4b", text("M4B")},
        {"/m/a.XYZ", text("XYZ")},            {"/m/a.", nullopt},             {"/m/noext", nullopt},
        {"C:\\Music\\Album\\01.FLAC", text("FLAC")}, {"/m/#1 Hits/a.flac", text("FLAC")},
        {"/m/Why?/a.mp3", text("MP3")},       {"https://x.example/s?filename=a.flac", text("FLAC")},
    };
    for (const auto& [path, label] : cases) EXPECT_EQ(codecFromExtension(QString::fromUtf8(path)), label) << path;
}

// The facts can turn .m4a and .mp4 into ALAC but do not override .flac. A name without an
// extension takes its label from the facts, and without facts it has none.
TEST(TrackFileName, AnMpeg4FileIsAlacOnlyWhenItsFactsSaySo) {
    const TrackFormatInfo alac{QStringLiteral("audio/alac")};
    const TrackFormatInfo aac{QStringLiteral("audio/mp4a-latm")};
    EXPECT_EQ(codecLabelForTrack(QStringLiteral("/m/a.m4a"), alac), text("ALAC"));
    EXPECT_EQ(codecLabelForTrack(QStringLiteral("/m/a.MP4"), alac), text("ALAC"));
    EXPECT_EQ(codecLabelForTrack(QStringLiteral("/m/a.m4a"), aac), text("AAC"));
    EXPECT_EQ(codecLabelForTrack(QStringLiteral("/m/a.m4a"), nullopt), text("AAC"));
    EXPECT_EQ(codecLabelForTrack(QStringLiteral("/m/a.flac"), alac), text("FLAC"));
    EXPECT_EQ(codecLabelForTrack(QStringLiteral("/m/noext"), aac), text("AAC"));
    EXPECT_EQ(codecLabelForTrack(QStringLiteral("/m/noext"), nullopt), nullopt);
}

using FileSizes = testing::InLanguage;

// The unit is chosen before rounding: 1048575 bytes are still below 1024 * 1024, so they round up
// to 1024 KB and do not become 1.00 MB. 36248077 / 1048576 is 34.569, shown as 34.57.
TEST_F(FileSizes, KilobytesBelowAMebibyteThenMegabytesWithTwoDecimals) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 KB"}, {524288, "512 KB"}, {1048575, "1024 KB"}, {1048576, "1.00 MB"}, {36248077, "34.57 MB"}};
    for (const auto& [size, label] : cases) EXPECT_EQ(formatFileSize(size), QString::fromUtf8(label)) << size;
    // Needs no undoing, because TearDown() resets the language.
    use(u"de");
    // Compares the number alone, which is what shows the decimal comma.
    EXPECT_EQ(formatFileSize(36248077).left(5), QStringLiteral("34,57"));
}

TEST(TrackFileFormat, SizesAreReadOncePerPathAndNeverForRemoteItems) {
    QTemporaryDir dir;
    // A path with "#" taken for a URL would lose everything after that sign, and the file would
    // not be found.
    QDir().mkpath(dir.filePath(QStringLiteral("#1 Hits")));
    const QString path = dir.filePath(QStringLiteral("#1 Hits/a.flac"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000, 'x'));
    // Closing writes out what QFile has buffered; before that the size on disk could be short of
    // 1000.
    file.close();

    EXPECT_EQ(runTask(readTrackFileFormat(path)).sizeBytes, 1000);
    // The address holds %23 and %20 for the folder's "#" and blank, and has to lead back to the
    // same file.
    EXPECT_EQ(runTask(readTrackFileFormat(QUrl::fromLocalFile(path).toString())).sizeBytes, 1000);
    for (const char* key : {"", "https://x.example/a.flac", "http://x", "content://media/1", "radio_42"})
        EXPECT_EQ(runTask(readTrackFileFormat(QString::fromUtf8(key))), TrackFileFormat{}) << key;
    EXPECT_EQ(runTask(readTrackFileFormat(dir.filePath(QStringLiteral("missing.flac")))), TrackFileFormat{});
    EXPECT_EQ(runTask(readTrackFileFormat(dir.path())), TrackFileFormat{}) << "a folder has no file size";

    ProviderContainer container;
    const auto& provider = trackFileFormatProvider(path);
    // The same object for the same path, so its readers share one measurement.
    EXPECT_EQ(&provider, &trackFileFormatProvider(path));
    // The size is measured on a pool thread: it may be there at once, or a little later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !container.read(provider).isLoading(); }, 10000));
    ASSERT_NE(container.read(provider).valueOrNull(), nullptr);
    EXPECT_EQ(container.read(provider).valueOrNull()->sizeBytes, 1000);
    // The file grows; the size the run measured stands.
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The file now has 1500 bytes on disk, so a second measurement would be noticed.
    file.write(QByteArray(500, 'y'));
    file.close();
    // Turns the event loop for a moment, giving a wrongly started measurement time to arrive
    // before the last check.
    runTask(delay(std::chrono::milliseconds(20)));
    EXPECT_EQ(container.read(provider).valueOrNull()->sizeBytes, 1000);
}

}  // namespace
}  // namespace torvelina::playback
