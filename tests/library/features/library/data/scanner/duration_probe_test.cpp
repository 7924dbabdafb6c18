/*
 * Tests measuring a file's length with FFmpeg under a time limit. The direct probe answers with
 * whole seconds or std::nullopt, and the asynchronous measure built on top of it turns a failure
 * into 0. The last test runs with a library name that cannot be loaded and expects the same quiet
 * answers.
 */
#include "app/features/library/data/scanner/duration_probe.h"
#include "app/core/utils/ffmpeg_file_input.h"
#include "platform/ffmpeg/ffmpeg_library.h"
#include "tests/library/support/audio_fixture_files.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace torvelina::library {
namespace {

using namespace std::chrono_literals;
using namespace torvelina::testing;

TEST(DurationProbe, MeasuresWholeSecondsWithinItsDeadline) {
    QTemporaryDir dir;
    ASSERT_TRUE(makeAudioFile(dir.filePath("one second.wav")));
    EXPECT_EQ(probeDurationSeconds(dir.filePath("one second.wav"), 4000ms), 1);
    // A deadline already passed stops FFmpeg at its first check.
    EXPECT_EQ(probeDurationSeconds(dir.filePath("one second.wav"), 0ms), std::nullopt);
}

TEST(DurationProbe, ADamagedOrMissingFileMeasuresNothing) {
    QTemporaryDir dir;
    // A run of one repeated byte contains no MPEG frame start, which needs eleven set bits in a
    // row, so no length can be worked out.
    ASSERT_TRUE(writeBytes(dir.filePath("damaged.mp3"), QByteArray(4096, '\x17')));
    EXPECT_EQ(probeDurationSeconds(dir.filePath("damaged.mp3"), 4000ms), std::nullopt);
    EXPECT_EQ(probeDurationSeconds(dir.filePath("missing.mp3"), 4000ms), std::nullopt);

    const DurationMeasure measure = ffmpegDurationMeasure(4000ms);
    // Callers of the measure see 0 for an unknown length, where the probe itself gives
    // std::nullopt.
    EXPECT_EQ(testing_support::runTask(measure(dir.filePath("damaged.mp3"))), 0);
}

TEST(DurationProbe, ANameIsNeverReadAsAnotherProtocol) {
    QTemporaryDir dir;
    // FFmpeg knows concat: as a protocol that joins the inputs listed between bars. The length of
    // 1 s shows that the file of that name was opened instead.
    ASSERT_TRUE(makeAudioFile(dir.filePath("concat:x|y.wav")));
    EXPECT_EQ(probeDurationSeconds(dir.filePath("concat:x|y.wav"), 4000ms), 1);
}

// A process of its own (tests/CMakeLists.txt): FFmpeg is opened once per process.
TEST(DurationProbeWithoutFfmpeg, TheLengthIsUnknownAndTheReasonNamesTheLibrary) {
    FfmpegLibraryNames names = FfmpegLibraryNames::fromHeaders();
    // Only this one library name is changed; the others stay as the headers give them.
    names.avformat = "libavformat.so.missing-for-test";
    // Must come before anything touches FFmpeg, because the names can be replaced only until the
    // first use.
    ASSERT_TRUE(FfmpegLibrary::replaceNamesBeforeFirstUseForTesting(names));
    QTemporaryDir dir;
    ASSERT_TRUE(makeAudioFile(dir.filePath("one second.wav")));

    const FfmpegFileInput input(dir.filePath("one second.wav"), 4000ms);
    // The input object can still be built without the library; it then holds no context and
    // carries the reason as text.
    EXPECT_EQ(input.context(), nullptr);
    EXPECT_TRUE(
        input.error().startsWith("FfmpegLibrary: libavformat.so.missing-for-test could not be loaded ("))
        << input.error().toStdString();
    EXPECT_EQ(probeDurationSeconds(dir.filePath("one second.wav"), 4000ms), std::nullopt);
    EXPECT_EQ(testing_support::runTask(ffmpegDurationMeasure(4000ms)(dir.filePath("one second.wav"))), 0);
}

}  // namespace
}  // namespace torvelina::library
