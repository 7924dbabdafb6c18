// The hearing test in the running program: opened from the settings' SOUND row, its first tone
// heard on the captured device (one ear only), all 32 answers of each ear given through the
// buttons, the balance recommendation applied to the player and the contour switched on; after a
// restart the profile is still there, and the program started anew plays a file shaped by the
// contour, against a flat run with the contour switched off.

#include "app/core/storage/preference_keys.h"
#include "app/features/audio_dna/domain/diriz_era_calibration.h"
#include "app/features/settings/presentation/pages/hearing_test_page.h"
#include "app/features/eq/domain/eq_plan_compiler.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/settings/presentation/pages/settings_page.h"
#include "app/features/settings/presentation/widgets/settings_tile.h"
#include "app/shared/widgets/icon_button.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/program_run.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <cmath>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// The ear test's frequencies in the order it plays them; at the two marked ones neither ear hears
// a tone, so the contour lifts them against the rest.
constexpr int kTestFrequencies[] = {125, 250, 500, 1000, 2000, 4000, 8000, 12000};
bool unheardBand(int frequencyIndex) { return kTestFrequencies[frequencyIndex] == 4000 || kTestFrequencies[frequencyIndex] == 8000; }

// The played file: tones in the contour's cut, in its lift and a reference at 12 kHz.
const MultiTone kContourTones{{250, 1000, 4000, 12000}, 0.05, 60.0};
constexpr std::size_t kContourReference = 3;

class HearingTestE2eTest : public EndToEndTest {
protected:
    static audio_dna::HearingTestPage* openHearingTest(InProcessProgram& program) {
        program.find<ShellPage>(QStringLiteral("windowsShellPage"))->navigationPane()->settingsButton()->click();
        SettingsPage* settings = nullptr;
        if (!InProcessProgram::waitUntil(
                [&] {
                    return (settings = program.find<SettingsPage>(QStringLiteral("page_settings"))) &&
                           settings->isVisible();
                },
                10s))
            return nullptr;
        auto* row = settings->findChild<SettingsTile*>(QStringLiteral("settingsHearingTest"));
        if (!row || !row->isEnabled()) return nullptr;
        row->window()->activateWindow();
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(12, row->height() / 2));
        audio_dna::HearingTestPage* page = nullptr;
        InProcessProgram::waitUntil(
            [&] {
                return (page = program.find<audio_dna::HearingTestPage>(QStringLiteral("hearingTestPage"))) &&
                       page->isVisible();
            },
            10s);
        return page;
    }
    template <class W = QAbstractButton>
    static W* shown(QWidget* page, const char* name) {
        for (W* w : page->findChildren<W*>(QString::fromLatin1(name)))
            if (w->isVisible()) return w;
        return nullptr;
    }
    // Clicks the answer once the tone before it has ended and the button takes answers again.
    static bool answer(QWidget* page, bool heard) {
        QAbstractButton* button = nullptr;
        const char* name = heard ? "hearingHeard" : "hearingNotHeard";
        if (!InProcessProgram::waitUntil([&] { return (button = shown(page, name)) && button->isEnabled(); }, 15s))
            return false;
        button->click();
        return true;
    }
    // The tones' levels in the newest second of captured sound, relative to the reference tone.
    std::vector<double> newestRelativeLevelsDb() const {
        const std::vector<float> newest = device.tail(std::size_t(kRate));
        std::vector<double> levels = kContourTones.levelsDb(newest, 0);
        if (levels.size() != kContourTones.frequenciesHz.size()) return {};
        const double reference = levels[kContourReference];
        for (double& level : levels) level -= reference;
        return levels;
    }
    // Waits until the newest second sounds as `expected` (within `toleranceDb`); the levels heard last.
    std::vector<double> waitForHeardLevels(const std::vector<double>& expected, double toleranceDb) const {
        std::vector<double> heard;
        InProcessProgram::waitUntil(
            [&] {
                heard = newestRelativeLevelsDb();
                if (heard.size() != expected.size()) return false;
                for (std::size_t i = 0; i < heard.size(); ++i)
                    if (std::abs(heard[i] - expected[i]) > toleranceDb) return false;
                return true;
            },
            30s);
        return heard;
    }
    // What the contour does to each tone relative to the reference, as the equalizer compiles it.
    static std::vector<double> contourLevelsDb(const std::map<int, double>& contourDb) {
        const eq::EqPlanCompiler compiler;
        const eq::EqPlan flat = compiler.compile(EqState::defaultDocument(), kRate).value();
        const eq::EqPlan heard = compiler.withHearingContour(flat, contourDb).value();
        const auto at = [&](int hz) {
            double db = 0.0;
            for (const eq::EqPlanSection& s : heard.sections) db += s.coefficients.magnitudeDb(hz, kRate);
            return db;
        };
        std::vector<double> levels;
        for (int hz : kContourTones.frequenciesHz)
            levels.push_back(at(hz) - at(kContourTones.frequenciesHz[kContourReference]));
        return levels;
    }
    static std::string text(const std::vector<double>& levels) {
        std::string out;
        for (double level : levels) out += std::to_string(level) + " ";
        return out;
    }

    // What the page shows, for a failure's message.
    static std::string shownTexts(QWidget* page) {
        std::string out;
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) out += label->text().toStdString() + " | ";
        return out;
    }
    // Zero crossings of one channel over `frames` frames from `from`.
    static int crossings(const std::vector<float>& stereo, std::size_t channel, std::size_t from, std::size_t frames) {
        int count = 0;
        for (std::size_t i = from + 1; i < from + frames; ++i)
            if ((stereo[(i - 1) * 2 + channel] < 0) != (stereo[i * 2 + channel] < 0)) ++count;
        return count;
    }
};

TEST_F(HearingTestE2eTest, AFullTestFromTheSettingsRecommendsTheBalanceAndKeepsTheProfile) {
    ASSERT_TRUE(data.preferences()->setString(prefs::appLocalePreferenceV1.key(), QStringLiteral("en")));
    pointThisProcessAtTheHome();
    {
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        audio_dna::HearingTestPage* page = openHearingTest(program);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(shown(page, "hearingStartTest"), nullptr);
        shown(page, "hearingStartTest")->click();
        QAbstractButton* leftEar = nullptr;
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return (leftEar = shown(page, "hearingLeftEar")) != nullptr; }));
        EXPECT_TRUE(leftEar->isEnabled());
        EXPECT_FALSE(shown(page, "hearingRightEar")->isEnabled());
        device.clear();
        leftEar->click();

        // The first tone: 125 Hz on the left only, 900 ms long.
        // The tone is shorter than a second: wait for most of it, then for its end (the answers open).
        ASSERT_TRUE(device.waitForSound(std::size_t(kRate) * 8 / 10, 10s, -60.0)) << shownTexts(page);
        ASSERT_TRUE(InProcessProgram::waitUntil([&] {
            QAbstractButton* heard = shown(page, "hearingHeard");
            return heard && heard->isEnabled();
        }));
        const std::optional<std::size_t> start = firstSoundFrame(device.samples(), -60.0);
        ASSERT_TRUE(start);
        // The device drains at its own pace: the whole tone has arrived once its length has.
        ASSERT_TRUE(device.waitForFrames(*start + std::size_t(kRate) * 895 / 1000, 5s)) << "the tone's tail";
        const std::vector<float> sound = device.samples();
        std::size_t end = *start;
        for (std::size_t i = *start; i < sound.size() / 2 && i < *start + std::size_t(kRate) * 2; ++i)
            if (std::abs(sound[i * 2]) > 0.001f) end = i;
        EXPECT_NEAR(double(end - *start) * 1000.0 / kRate, 900.0, 15.0) << "the tone's length in ms";
        const std::size_t middle = *start + std::size_t(kRate) / 10;
        const std::size_t span = std::size_t(kRate) * 6 / 10;
        EXPECT_NEAR(crossings(sound, 0, middle, span) / 2.0 / 0.6, 125.0, 3.0) << "the first test frequency";
        // The test's level 0.3 under the generator's -6 dBFS cap: 0.15 of full scale.
        EXPECT_NEAR(peakDbfs(sound, *start, std::size_t(kRate)), 20.0 * std::log10(0.15), 0.5);
        std::vector<float> right;
        for (std::size_t i = *start; i < *start + std::size_t(kRate) && i < sound.size() / 2; ++i) {
            right.push_back(sound[i * 2 + 1]);
            right.push_back(sound[i * 2 + 1]);
        }
        EXPECT_LT(peakDbfs(right, 0, right.size() / 2), -80.0) << "the right ear hears nothing";

        // Left: heard at every tone but those of the two unheard bands. Right: never heard in the
        // unheard bands, heard and not heard in turn elsewhere.
        for (int i = 0; i < 32; ++i) ASSERT_TRUE(answer(page, !unheardBand(i / 4))) << "left answer " << i;
        QAbstractButton* rightEar = nullptr;
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return (rightEar = shown(page, "hearingRightEar")) && rightEar->isEnabled(); }, 15s));
        EXPECT_FALSE(shown(page, "hearingLeftEar")->isEnabled());
        EXPECT_NE(shown<QWidget>(page, "hearingLeftTestedNotice"), nullptr);
        rightEar->click();
        for (int i = 0; i < 32; ++i)
            ASSERT_TRUE(answer(page, !unheardBand(i / 4) && i % 2 == 0)) << "right answer " << i;

        QLabel* recommendation = nullptr;
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return (recommendation = shown<QLabel>(page, "hearingRecommendation")) != nullptr; }, 15s));
        EXPECT_EQ(recommendation->text(), QStringLiteral("Recommendation: 4.0 dB to the right"));
        shown(page, "hearingApplyRecommendation")->click();
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return shown<QLabel>(page, "hearingCurrentBalance")->text() == QStringLiteral("4.0 dB to the right"); },
            10s));
        EXPECT_DOUBLE_EQ(program.container().read(playback::playerProvider).stereoBalanceDb(), 4.0);
        QAbstractButton* contour = shown(page, "hearingContourSwitch");
        ASSERT_NE(contour, nullptr);
        EXPECT_FALSE(contour->isChecked());
        contour->click();
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return program.container().read(playback::dirizEraContourEnabledProvider); }, 10s));
        EXPECT_TRUE(contour->isChecked());
        shown(page, "hearingDone")->click();
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return !program.find<audio_dna::HearingTestPage>(QStringLiteral("hearingTestPage")) ||
                         !program.find<audio_dna::HearingTestPage>(QStringLiteral("hearingTestPage"))->isVisible(); },
            10s))
            << "Done closes the test";
    }

    const std::optional<audio_dna::HearingProfile> stored = data.hearingProfile();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->left.size(), 8);
    EXPECT_EQ(stored->right.size(), 8);
    EXPECT_EQ(stored->leftFix.size(), 8u);
    EXPECT_DOUBLE_EQ(stored->hearingScore, 1.0);
    EXPECT_DOUBLE_EQ(stored->left.first().threshold, 0.01875);
    EXPECT_DOUBLE_EQ(stored->right.first().threshold, 0.20625);
    EXPECT_DOUBLE_EQ(stored->left[5].threshold, 0.95625) << "4 kHz, never heard";
    EXPECT_EQ(data.preferences()->getDouble(prefs::playerStereoBalanceDb.key()), 4.0);
    EXPECT_EQ(data.preferences()->getBool(prefs::audioDnaContourEnabledV1.key()), true);
    const std::map<int, double> contourDb =
        audio_dna::DirizEraCalibration::combineEarCurves(stored->leftFix, stored->rightFix);
    const std::vector<double> shaped = contourLevelsDb(contourDb);
    ASSERT_GT(shaped[2] - shaped[1], 3.0) << "the contour lifts 4 kHz against 1 kHz: " << text(shaped);

    {
        // The next start shows the stored result.
        InProcessProgram again;
        ASSERT_TRUE(again.start()) << again.startError().toStdString();
        audio_dna::HearingTestPage* page = openHearingTest(again);
        ASSERT_NE(page, nullptr);
        QLabel* recommendation = nullptr;
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return (recommendation = shown<QLabel>(page, "hearingRecommendation")) != nullptr; }, 10s));
        EXPECT_EQ(recommendation->text(), QStringLiteral("Recommendation: 4.0 dB to the right"));
        EXPECT_EQ(shown<QLabel>(page, "hearingCurrentBalance")->text(), QStringLiteral("4.0 dB to the right"));
        EXPECT_TRUE(shown(page, "hearingContourSwitch")->isChecked());
    }

    // The program started anew plays a file: the stored contour shapes it.
    const QString song = multiToneFile(QStringLiteral("tones.flac"), kContourTones);
    data.addLibraryTrack(song, QStringLiteral("Tones"), int(kContourTones.seconds));
    data.savePlayback({song}, 0, 0, /*playOnLaunch=*/true);
    std::vector<double> withContour;
    {
        device.clear();
        ProgramRun program(home, device);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
        ASSERT_TRUE(device.waitForSound(std::size_t(kRate) * 2, 60s)) << "the file plays\n" << program.diagnostics();
        withContour = waitForHeardLevels(shaped, 0.4);
        ASSERT_EQ(withContour.size(), shaped.size()) << program.diagnostics();
        for (std::size_t i = 0; i < shaped.size(); ++i)
            EXPECT_NEAR(withContour[i], shaped[i], 0.4) << kContourTones.frequenciesHz[i] << " Hz, heard "
                                                        << text(withContour) << "expected " << text(shaped);
    }

    // The flat run: the same file and profile with the contour switched off.
    ASSERT_TRUE(data.preferences()->setBool(prefs::audioDnaContourEnabledV1.key(), false));
    data.savePlayback({song}, 0, 0, /*playOnLaunch=*/true);
    device.clear();
    ProgramRun program(home, device);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
    ASSERT_TRUE(device.waitForSound(std::size_t(kRate) * 2, 60s)) << "the file plays\n" << program.diagnostics();
    const std::vector<double> flat(shaped.size(), 0.0);
    const std::vector<double> withoutContour = waitForHeardLevels(flat, 0.3);
    ASSERT_EQ(withoutContour.size(), flat.size()) << program.diagnostics();
    for (std::size_t i = 0; i < flat.size(); ++i)
        EXPECT_NEAR(withoutContour[i], 0.0, 0.3) << kContourTones.frequenciesHz[i] << " Hz, heard "
                                                 << text(withoutContour);
    EXPECT_GT(std::abs(withContour[2] - withoutContour[2]), 1.0) << "the lifted band differs from the flat run";
    EXPECT_GT(std::abs(withContour[0] - withoutContour[0]), 1.0) << "the cut band differs from the flat run";
}

}  // namespace
}  // namespace torvelina::e2e

namespace torvelina::e2e {
namespace {

// The tones go past the player; once the test is left, the player's music sounds on the same device.
TEST_F(HearingTestE2eTest, MusicPlaysAfterATestTone) {
    ASSERT_TRUE(data.preferences()->setString(prefs::appLocalePreferenceV1.key(), QStringLiteral("en")));
    const QString song = multiToneFile(QStringLiteral("tones.flac"), {{1000}, 0.05, 20.0});
    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    audio_dna::HearingTestPage* page = openHearingTest(program);
    ASSERT_NE(page, nullptr);
    shown(page, "hearingStartTest")->click();
    QAbstractButton* leftEar = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return (leftEar = shown(page, "hearingLeftEar")) != nullptr; }));
    leftEar->click();
    ASSERT_TRUE(device.waitForSound(std::size_t(kRate) / 2, 10s, -60.0)) << "the tone";
    ASSERT_TRUE(answer(page, true));
    shown(page, "hearingTestBack")->click();

    playback::Track track;
    track.id = song;
    track.filePath = song;
    track.title = QStringLiteral("Tones");
    const std::size_t from = device.frames();
    auto playing = program.container().notifier(playback::playerProvider).setPlaylist({track});
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return program.container().read(playback::playerProvider).isPlaying(); }, 30s));
    EXPECT_TRUE(device.waitForSound(std::size_t(kRate), 30s, -40.0, from)) << "the music after the tone";
}

}  // namespace
}  // namespace torvelina::e2e
