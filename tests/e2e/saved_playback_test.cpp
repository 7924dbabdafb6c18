// What was playing when the program last closed comes back: the exit command saves the queue and
// the position and ends the program, and the next start plays from there when play-on-launch is on.

#include "app/core/storage/preference_keys.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/program_run.h"

#include <QElapsedTimer>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

constexpr double kChirpLevelDb = -12.04;  // amplitude 0.25

class SavedPlaybackTest : public EndToEndTest {
protected:
    void SetUp() override {
        song = chirpFile(QStringLiteral("chirp.flac"), chirp);
        data.addLibraryTrack(song, QStringLiteral("Chirp"), int(chirp.seconds));
    }

    // Where in the song the first captured sound began, in milliseconds.
    double startOfSoundMs() const {
        const auto samples = device.samples();
        const auto first = firstSoundFrame(samples);
        if (!first) return -1.0;
        // A few milliseconds in, past any ramp at the very start.
        const std::size_t from = *first + CapturedSoundDevice::kRateHz / 100;
        const auto at = chirp.timeAt(samples, from, CapturedSoundDevice::kRateHz / 10);
        return at ? (*at - 0.01) * 1000.0 : -1.0;
    }
    // Where in the song the last captured sound lies, in milliseconds.
    double endOfSoundMs() const {
        const auto samples = device.samples();
        std::size_t end = samples.size() / 2;
        while (end > 0 && std::fabs(samples[end * 2 - 2]) < 1e-4f) --end;
        if (end < std::size_t(CapturedSoundDevice::kRateHz / 10)) return -1.0;
        const auto at =
            chirp.timeAt(samples, end - CapturedSoundDevice::kRateHz / 10, CapturedSoundDevice::kRateHz / 10);
        return at ? (*at + 0.1) * 1000.0 : -1.0;
    }
    // Starts the program, lets it play `heardFrames` and asks it to exit; false when it did not
    // end cleanly within 5 s.
    void playThenExit(std::size_t heardFrames) {
        ProgramRun program(home, device);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
        ASSERT_TRUE(device.waitForSound(heardFrames, 60s)) << "nothing heard\n" << program.diagnostics();
        program.requestExit();
        QElapsedTimer exiting;
        exiting.start();
        ASSERT_TRUE(program.waitForExit(5s)) << "still running 5 s after the exit command\n"
                                             << program.diagnostics();
        EXPECT_LT(exiting.elapsed(), 5000);
        EXPECT_TRUE(program.exitedNormally()) << program.diagnostics();
        EXPECT_EQ(program.exitCode(), 0) << program.diagnostics();
    }

    const Chirp chirp{};
    QString song;
};

TEST_F(SavedPlaybackTest, TheExitCommandSavesTheQueueAndPositionAndEndsWithStatusZero) {
    data.savePlayback({song}, 0, 2000, /*playOnLaunch=*/true);
    ASSERT_NO_FATAL_FAILURE(playThenExit(2 * CapturedSoundDevice::kRateHz));

    const auto saved = data.preferences();
    EXPECT_EQ(saved->getString(prefs::playerTrackIds.key()), QStringLiteral("[\"%1\"]").arg(song));
    EXPECT_EQ(saved->getInt(prefs::playerCurrentIndex.key()), 0);
    EXPECT_EQ(saved->getString(prefs::playerCurrentTrackId.key()), song);
    // The position is where the sound had come to when the program was asked to end.
    const double heardTo = endOfSoundMs();
    const auto position = saved->getInt(prefs::playerLastPosition.key());
    ASSERT_TRUE(position);
    EXPECT_GT(*position, 3500);
    EXPECT_NEAR(double(*position), heardTo, 600.0);
}

TEST_F(SavedPlaybackTest, AQueueSavedByOneRunPlaysOnTheNextStartFromItsPosition) {
    data.savePlayback({song}, 0, 2000, /*playOnLaunch=*/true);
    ASSERT_NO_FATAL_FAILURE(playThenExit(CapturedSoundDevice::kRateHz * 3 / 2));
    EXPECT_NEAR(startOfSoundMs(), 2000.0, 50.0) << "the first run starts from the seeded position";
    const auto saved = data.preferences()->getInt(prefs::playerLastPosition.key());
    ASSERT_TRUE(saved);
    ASSERT_GT(*saved, 2500);

    device.clear();
    ASSERT_NO_FATAL_FAILURE(playThenExit(CapturedSoundDevice::kRateHz));
    const auto samples = device.samples();
    const auto first = firstSoundFrame(samples);
    ASSERT_TRUE(first);
    EXPECT_NEAR(
        peakDbfs(samples, *first + CapturedSoundDevice::kRateHz / 20, CapturedSoundDevice::kRateHz / 2),
        kChirpLevelDb, 0.5);
    EXPECT_NEAR(startOfSoundMs(), double(*saved), 50.0);
}

}  // namespace
}  // namespace torvelina::e2e
