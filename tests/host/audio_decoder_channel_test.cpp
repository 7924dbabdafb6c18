// The audio decoder across the channel: the host's workers decode, the application's waveform
// and spectrum services ask and read the answers.

#include "host/audio_decoder_channel.h"
#include "app/core/services/spectrum_service.h"
#include "app/core/services/waveform_service.h"

#include "engine/support/audio_fixtures.h"
#include "support/run_task.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

using testing_support::runTask;
using toolkit::EncodableMap;

// Joins two messengers in one process and puts the decoder channel on the host's end and the
// waveform and spectrum services on the application's end. A request goes from a service over the
// messenger to the host, and its answer comes back as a task that runTask carries to its result.
// Most tests write a sine of known rate, length, amplitude and tone and check the numbers that
// return. Others send raw method calls to see the host's own error codes and texts, which a
// service may present differently.
class AudioDecoderChannelTest : public ::testing::Test {
protected:
    // The channel and the services are built with the fixture, before this runs; the two ends must
    // be joined before the first call.
    void SetUp() override { toolkit::BinaryMessenger::connect(hostSide, appSide); }
    // Bypasses the services and calls the host by method name. The local channel hides the
    // fixture's member of the same name, which is the host's end.
    toolkit::MethodCallOutcome call(toolkit::EncodableValue arguments, std::string method = "getWaveform") {
        toolkit::MethodChannel channel(appSide, QString::fromLatin1(host::kAudioDecoderChannelName));
        return runTask(channel.invokeMethod(std::move(method), std::move(arguments)));
    }

    // Declared ahead of the channel and the services that are given them, so the messengers are
    // built first and destroyed last.
    toolkit::BinaryMessenger hostSide;
    toolkit::BinaryMessenger appSide;
    host::AudioDecoderChannel channel{hostSide};
    torvelina::WaveformService service{&appSide};
    torvelina::SpectrumService spectra{&appSide};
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
    // The tone's amplitude is 0.5, yet the loudest point is 1.0: the waveform is scaled to its own
    // peak.
    EXPECT_DOUBLE_EQ(*std::max_element(waveform.begin(), waveform.end()), 1.0);
}

TEST_F(AudioDecoderChannelTest, StreamsMissingFilesAndUndecodableFilesGiveNoWaveform) {
    // None: nothing to decode. The host's refusal: a file it cannot decode.
    const auto none = [](const torvelina::Result<QList<double>>& loaded) {
        // An empty list is a successful answer and differs from an error, so both parts are
        // checked.
        return loaded.ok() && loaded.value().isEmpty();
    };
    EXPECT_TRUE(none(runTask(service.load(QStringLiteral("https://radio.example/live.mp3")))));
    EXPECT_TRUE(none(runTask(service.load(QStringLiteral("ICY://radio.example/live")))));
    EXPECT_TRUE(none(runTask(service.load(QString()))));
    // The waveform service treats a missing file as nothing to show, whereas a spectrum request
    // for one is an error.
    EXPECT_TRUE(none(runTask(service.load(dir.filePath(QStringLiteral("gone.flac"))))));
    QFile text(dir.filePath(QStringLiteral("notes.flac")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not audio at all");
    // Closing writes out the buffered bytes before the host opens the file by name.
    text.close();
    const auto undecodable = runTask(service.load(text.fileName()));
    ASSERT_FALSE(undecodable.ok());
    // Searching backwards from position 0 tests for a prefix, so the reason after the code may
    // vary.
    EXPECT_EQ(undecodable.errorMessage().rfind("PlatformException(waveform_failed, ", 0), 0u)
        << undecodable.errorMessage();
    // Without the host's end nothing is asked.
    torvelina::WaveformService alone;
    // The file is a valid one, so the empty answer can only come from the missing messenger.
    EXPECT_TRUE(
        none(runTask(alone.load(QString::fromStdString(torvelina::engine::testing::sineWav(44100, 1.0))))));
}

TEST_F(AudioDecoderChannelTest, TheChannelNamesWhatIsWrong) {
    // Asked directly, the host refuses a path it cannot open; the empty answer for a missing file
    // belongs to the service.
    const auto undecodable = call(EncodableMap{{"path", "/nowhere/x.flac"}, {"samples", std::int64_t(10)}});
    ASSERT_TRUE(undecodable.isError());
    EXPECT_EQ(undecodable.error().code, "waveform_failed");
    const auto noPath = call(EncodableMap{{"samples", std::int64_t(10)}});
    ASSERT_TRUE(noPath.isError());
    EXPECT_EQ(noPath.error().code, "invalid_arguments");
    // Zero points is answered with the same text as an absent count. The path does not matter
    // here: arguments are judged before decoding.
    const auto noCount = call(EncodableMap{{"path", "/x.flac"}, {"samples", std::int64_t(0)}});
    ASSERT_TRUE(noCount.isError());
    EXPECT_EQ(noCount.error().message, "Missing number: samples");
    const auto otherNormalization =
        call(EncodableMap{{"path", "/x.flac"}, {"samples", std::int64_t(10)}, {"normalization", "none"}});
    ASSERT_TRUE(otherNormalization.isError());
    EXPECT_EQ(otherNormalization.error().code, "invalid_arguments");
}

// The band that holds a tone is the loudest, wherever in the file the window lies.
TEST_F(AudioDecoderChannelTest, AFilesSpectrumPeaksInTheBandOfItsTone) {
    struct Row {
        int rateHz;
        int toneHz;
    };
    for (const Row& row : {Row{44100, 1000}, Row{48000, 5000}, Row{96000, 250}}) {
        const QString file =
            QString::fromStdString(torvelina::engine::testing::sineWav(row.rateHz, 3.0, 0.5, row.toneHz));
        // One window at the start and one well inside the 3 s file, to show that the position does
        // not shift the bands.
        for (auto at : {std::chrono::milliseconds(0), std::chrono::milliseconds(1700)}) {
            const auto answer = runTask(spectra.getSpectrum(file, 128, at));
            ASSERT_TRUE(answer.ok()) << answer.errorMessage();
            const QList<double>& bands = answer.value();
            ASSERT_EQ(bands.size(), 128);
            const auto loudest = std::max_element(bands.begin(), bands.end()) - bands.begin();
            // The bands divide 20 Hz to 20 kHz evenly on a logarithmic scale, a ratio of 1000. For
            // 1000 Hz, log(50) / log(1000) is about 0.566, times 128 gives 72.5, so band 72. In
            // the same way 5000 Hz gives band 102 and 250 Hz band 46.
            const int expected = int(std::floor(std::log(row.toneHz / 20.0) / std::log(1000.0) * 128));
            // One band of tolerance, because a tone near a band's edge can peak in its neighbour.
            EXPECT_NEAR(double(loudest), double(expected), 1.0) << row.rateHz << " Hz, tone " << row.toneHz;
            EXPECT_GT(bands[loudest], 0.6);
            // Band 5 begins near 26 Hz, far below the lowest tone in the table, 250 Hz.
            EXPECT_LT(bands[5], 0.3) << "far from the tone the spectrum is low";
            for (double v : bands) EXPECT_TRUE(v >= 0.0 && v <= 1.0);
        }
    }
    // Past the end the window is silent; one band is the whole range.
    const QString file = QString::fromStdString(torvelina::engine::testing::sineWav(44100, 1.0, 0.5));
    // A position 30 s into a 1 s file is not an error; the bands come back as exact zeros.
    const auto past = runTask(spectra.getSpectrum(file, 16, std::chrono::seconds(30)));
    ASSERT_TRUE(past.ok()) << past.errorMessage();
    EXPECT_EQ(*std::max_element(past.value().begin(), past.value().end()), 0.0);
    // One is the smallest count accepted, so this also checks the lower edge of the range.
    const auto one = runTask(spectra.getSpectrum(file, 1, std::chrono::milliseconds(100)));
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one.value().size(), 1);
}

// The strip's 32 bands: a low tone in its own band, silence near nothing, and a file that is not
// audio answered with an error rather than with bands.
TEST_F(AudioDecoderChannelTest, TheStripsBandsForALowToneSilenceAndADamagedFile) {
    const QString low = QString::fromStdString(torvelina::engine::testing::sineWav(44100, 2.0, 0.5, 100));
    const auto lowBands = runTask(spectra.getSpectrum(low, 32, std::chrono::milliseconds(500)));
    ASSERT_TRUE(lowBands.ok()) << lowBands.errorMessage();
    ASSERT_EQ(lowBands.value().size(), 32);
    const auto loudest = std::max_element(lowBands.value().begin(), lowBands.value().end()) - lowBands.value().begin();
    // With 32 bands, log(5) / log(1000) is about 0.233, times 32 gives 7.46, so band 7.
    EXPECT_NEAR(double(loudest), std::floor(std::log(100.0 / 20.0) / std::log(1000.0) * 32), 1.0);

    // Amplitude 0 makes a file that decodes normally but holds only silence.
    const QString quiet = QString::fromStdString(torvelina::engine::testing::sineWav(44100, 2.0, 0.0, 100));
    const auto silent = runTask(spectra.getSpectrum(quiet, 32, std::chrono::milliseconds(500)));
    ASSERT_TRUE(silent.ok()) << silent.errorMessage();
    EXPECT_LT(*std::max_element(silent.value().begin(), silent.value().end()), 0.01);

    QFile damaged(dir.filePath(QStringLiteral("damaged.flac")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The first four bytes are the FLAC stream marker, so the file begins like FLAC but has no
    // stream behind it.
    damaged.write("fLaC but nothing after the marker");
    damaged.close();
    const auto refused = runTask(spectra.getSpectrum(damaged.fileName(), 32, std::chrono::milliseconds(0)));
    EXPECT_FALSE(refused.ok());
}

TEST_F(AudioDecoderChannelTest, SpectrumRequestsAreRefusedWithTheirReasons) {
    const QString file = QString::fromStdString(torvelina::engine::testing::sineWav(44100, 1.0));
    // 0 and 129 lie just outside the accepted range on either side; -3 covers negative counts.
    for (int bands : {0, 129, -3}) {
        const auto refused = runTask(spectra.getSpectrum(file, bands, std::chrono::milliseconds(0)));
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.errorMessage(), "Must be between 1 and 128");
    }
    const auto missing = runTask(
        spectra.getSpectrum(dir.filePath(QStringLiteral("gone.flac")), 128, std::chrono::milliseconds(0)));
    ASSERT_FALSE(missing.ok());
    // The reason comes from the step that opens the file, and only its beginning is compared.
    EXPECT_EQ(missing.errorMessage().rfind("FFmpeg: open: ", 0), 0u) << missing.errorMessage();
    // Without the host's end nobody answers.
    torvelina::SpectrumService alone;
    // With no host to give a reason, the service supplies its own general text.
    EXPECT_EQ(runTask(alone.getSpectrum(file, 128, std::chrono::milliseconds(0))).errorMessage(),
              "Unknown spectrum analysis error");

    // The band count is valid, so the absent position is the one thing to report.
    const auto noPosition =
        call(EncodableMap{{"path", "/x.flac"}, {"numberOfBands", std::int64_t(8)}}, "getSpectrum");
    ASSERT_TRUE(noPosition.isError());
    EXPECT_EQ(noPosition.error().message, "Missing number: positionMs");
    // The same limit holds for a raw call. The path does not exist either, yet the range is what
    // gets reported, so the count is checked before the file is opened.
    const auto tooMany = call(
        EncodableMap{
            {"path", "/x.flac"}, {"positionMs", std::int64_t(0)}, {"numberOfBands", std::int64_t(200)}},
        "getSpectrum");
    ASSERT_TRUE(tooMany.isError());
    EXPECT_EQ(tooMany.error().code, "invalid_arguments");
    EXPECT_EQ(tooMany.error().message, "Must be between 1 and 128");
    // Well-formed arguments with a file that cannot be opened get their own code, apart from that
    // of invalid arguments.
    const auto unreadable = call(
        EncodableMap{
            {"path", "/nowhere/x.flac"}, {"positionMs", std::int64_t(0)}, {"numberOfBands", std::int64_t(8)}},
        "getSpectrum");
    ASSERT_TRUE(unreadable.isError());
    EXPECT_EQ(unreadable.error().code, "spectrum_failed");
}

}  // namespace
