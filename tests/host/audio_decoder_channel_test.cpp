// The audio decoder's waveforms across the channel: the host's worker decodes, the application's
// waveform service asks and reads the answer.

#include "host/audio_decoder_channel.h"
#include "app/core/services/waveform_service.h"

#include "engine/support/audio_fixtures.h"
#include "support/run_task.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

using testing_support::runTask;
using toolkit::EncodableMap;

class AudioDecoderChannelTest : public ::testing::Test {
protected:
    void SetUp() override { toolkit::BinaryMessenger::connect(hostSide, appSide); }
    toolkit::MethodCallOutcome call(toolkit::EncodableValue arguments) {
        toolkit::MethodChannel channel(appSide, QString::fromLatin1(host::kAudioDecoderChannelName));
        return runTask(channel.invokeMethod("getWaveform", std::move(arguments)));
    }

    toolkit::BinaryMessenger hostSide;
    toolkit::BinaryMessenger appSide;
    host::AudioDecoderChannel channel{hostSide};
    torvelina::WaveformService service{&appSide};
    QTemporaryDir dir;
};

TEST_F(AudioDecoderChannelTest, AFilesWaveformComesBackWithTheAskedNumberOfPoints) {
    const QString file = QString::fromStdString(torvelina::engine::testing::sineWav(44100, 1.0, 0.5));
    const auto loaded = runTask(service.load(file, 3200));
    ASSERT_TRUE(loaded.ok()) << loaded.errorMessage();
    const QList<double>& waveform = loaded.value();
    ASSERT_EQ(waveform.size(), 3200);
    // A steady sine: every slice at the loudest.
    EXPECT_NEAR(*std::min_element(waveform.begin() + 10, waveform.end() - 10), 1.0, 0.02);
    EXPECT_DOUBLE_EQ(*std::max_element(waveform.begin(), waveform.end()), 1.0);
}

TEST_F(AudioDecoderChannelTest, StreamsMissingFilesAndUndecodableFilesGiveNoWaveform) {
    // None: nothing to decode. The host's refusal: a file it cannot decode.
    const auto none = [](const torvelina::Result<QList<double>>& loaded) {
        return loaded.ok() && loaded.value().isEmpty();
    };
    EXPECT_TRUE(none(runTask(service.load(QStringLiteral("https://radio.example/live.mp3")))));
    EXPECT_TRUE(none(runTask(service.load(QStringLiteral("ICY://radio.example/live")))));
    EXPECT_TRUE(none(runTask(service.load(QString()))));
    EXPECT_TRUE(none(runTask(service.load(dir.filePath(QStringLiteral("gone.flac"))))));
    QFile text(dir.filePath(QStringLiteral("notes.flac")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not audio at all");
    text.close();
    const auto undecodable = runTask(service.load(text.fileName()));
    ASSERT_FALSE(undecodable.ok());
    EXPECT_EQ(undecodable.errorMessage().rfind("PlatformException(waveform_failed, ", 0), 0u)
        << undecodable.errorMessage();
    // Without the host's end nothing is asked.
    torvelina::WaveformService alone;
    EXPECT_TRUE(
        none(runTask(alone.load(QString::fromStdString(torvelina::engine::testing::sineWav(44100, 1.0))))));
}

TEST_F(AudioDecoderChannelTest, TheChannelNamesWhatIsWrong) {
    const auto undecodable = call(EncodableMap{{"path", "/nowhere/x.flac"}, {"samples", std::int64_t(10)}});
    ASSERT_TRUE(undecodable.isError());
    EXPECT_EQ(undecodable.error().code, "waveform_failed");
    const auto noPath = call(EncodableMap{{"samples", std::int64_t(10)}});
    ASSERT_TRUE(noPath.isError());
    EXPECT_EQ(noPath.error().code, "invalid_arguments");
    const auto noCount = call(EncodableMap{{"path", "/x.flac"}, {"samples", std::int64_t(0)}});
    ASSERT_TRUE(noCount.isError());
    EXPECT_EQ(noCount.error().message, "Missing number: samples");
    const auto otherNormalization =
        call(EncodableMap{{"path", "/x.flac"}, {"samples", std::int64_t(10)}, {"normalization", "none"}});
    ASSERT_TRUE(otherNormalization.isError());
    EXPECT_EQ(otherNormalization.error().code, "invalid_arguments");
}

}  // namespace
