// The stored equalizer is heard from the first track on: a desktop EQ document with a +6 dB peak
// at 1 kHz and the bass effect switched on, left where the program keeps them, shape what the
// program plays. At speed 1.0 the track takes the native path, where bass joins the curve; at
// speed 1.25, which only the media player plays, the same curve comes through libmpv's filter.

#include "app/core/storage/preference_keys.h"
#include "app/features/eq/domain/bass_profile.h"
#include "app/features/eq/domain/eq_plan_compiler.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/program_run.h"

#include <QElapsedTimer>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;
using eq::EqDocument;

constexpr double kToleranceDb = 0.3;
constexpr double kBassAmount = 0.5;

// Multiples of 100 Hz: the mix repeats every 10 ms, so the media player's tempo filter can splice
// it without a seam. 100 Hz lies in the bass effect's lift, 1 kHz under the peak, 8 kHz apart
// from both as the reference.
const MultiTone kTones{{100, 1000, 3000, 8000}, 0.05, 14.0};
constexpr std::size_t kPeak = 1, kBass = 0, kReference = 3;

EqDocument peakAt1k() {
    return EqDocument({.presetId = QStringLiteral("torvelina_fluid_nodes_v2"),
                       .name = QStringLiteral("One peak"),
                       .mode = eq::EqMode::parametric24,
                       .enabled = true,
                       .parametricNodes = {{QStringLiteral("fluid_1"), eq::EqFilterType::peak, 1000.0, 6.0,
                                            1.0, 1.0, true}}});
}

class StoredEqualizerTest : public EndToEndTest {
protected:
    void SetUp() override {
        song = multiToneFile(QStringLiteral("tones.flac"), kTones);
        data.addLibraryTrack(song, QStringLiteral("Tones"), int(kTones.seconds));
        data.storeEqualizer(peakAt1k());
        data.savePlayback({song}, 0, 0, /*playOnLaunch=*/true);
        auto stored = data.preferences();
        ASSERT_TRUE(stored->setBool(prefs::bassBoostEnabled.key(), true));
        ASSERT_TRUE(stored->setDouble(prefs::bassBoostGain.key(), kBassAmount));
    }

    // The tones' levels, relative to the reference tone, in the last whole second of a stretch
    // of sound from one device stream (past the start of playback and any change of path).
    std::vector<double> heardLevelsDb(ProgramRun& program) {
        EXPECT_TRUE(device.waitForSound(std::size_t(kRate) * 5, 60s)) << "nothing heard\n"
                                                                      << program.diagnostics();
        const std::vector<float> samples = device.samples();
        const std::size_t frames = samples.size() / 2;
        const std::size_t from = frames - std::size_t(kRate) * 3 / 2;
        for (std::size_t start : device.streamStarts())
            EXPECT_FALSE(start > from && start < frames) << "the path changed while measuring";
        std::vector<double> levels = kTones.levelsDb(samples, from);
        EXPECT_EQ(levels.size(), kTones.frequenciesHz.size());
        if (levels.size() != kTones.frequenciesHz.size()) return {};
        const double reference = levels[kReference];
        for (double& level : levels) level -= reference;
        return levels;
    }

    // What the curve does at each tone, relative to the reference tone; with the bass effect's
    // own lift where the native path adds it.
    static std::vector<double> expectedLevelsDb(bool withBass) {
        const eq::EqPlan plan = eq::EqPlanCompiler().compile(peakAt1k(), kRate).value();
        const auto at = [&](int hz) {
            double db = 0.0;
            for (const eq::EqPlanSection& s : plan.sections) db += s.coefficients.magnitudeDb(hz, kRate);
            if (withBass) db += native_audio::BassProfile.responseDbAt(kBassAmount, hz);
            return db;
        };
        std::vector<double> levels;
        for (int hz : kTones.frequenciesHz) levels.push_back(at(hz) - at(kTones.frequenciesHz[kReference]));
        return levels;
    }

    void expectHeard(const std::vector<double>& heard, bool withBass, const char* path) {
        const std::vector<double> expected = expectedLevelsDb(withBass);
        ASSERT_EQ(heard.size(), expected.size()) << path;
        EXPECT_GT(expected[kPeak], 5.5) << "the stored peak stands out";
        for (std::size_t i = 0; i < heard.size(); ++i)
            EXPECT_NEAR(heard[i], expected[i], kToleranceDb)
                << path << " at " << kTones.frequenciesHz[i] << " Hz";
    }

    QString song;
};

TEST_F(StoredEqualizerTest, TheNativePathPlaysTheStoredPeakWithTheBassEffect) {
    ProgramRun program(home, device);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
    const std::vector<double> heard = heardLevelsDb(program);
    ASSERT_FALSE(heard.empty()) << program.diagnostics();
    EXPECT_GT(heard[kBass], 3.0) << "the bass effect lifts 100 Hz: the native path plays";
    expectHeard(heard, /*withBass=*/true, "native path");
    EXPECT_TRUE(QFile::exists(data.equalizerFolder() + QStringLiteral("/torvelina_fluid_nodes_v2.json")));
}

TEST_F(StoredEqualizerTest, AtASpeedOnlyTheMediaPlayerPlaysTheSamePeakComesThroughItsFilter) {
    ASSERT_TRUE(data.preferences()->setDouble(prefs::playerSpeed.key(), 1.25));
    ProgramRun program(home, device);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
    const std::vector<double> heard = heardLevelsDb(program);
    ASSERT_FALSE(heard.empty()) << program.diagnostics();
    EXPECT_NEAR(heard[kBass], 0.0, kToleranceDb) << "no bass effect: the media player plays";
    expectHeard(heard, /*withBass=*/false, "media player");
}

}  // namespace
}  // namespace torvelina::e2e
