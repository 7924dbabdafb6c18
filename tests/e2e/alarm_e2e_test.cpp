// Alarms in the running program. An alarm stored for the next minute rings while music plays: the
// music pauses, the alarm's own sound is heard on the captured device, the ringing overlay shows
// its label, and stopping it from the overlay brings the music back. An alarm made on the alarm
// page through its sheet is in the box at the next start and listed again.

#include "app/core/navigation/navigation_index.h"
#include "app/features/alarm/presentation/pages/alarm_page.h"
#include "app/features/alarm/presentation/providers/alarm_box_provider.h"
#include "app/features/alarm/presentation/ringing_alarm_overlay.h"
#include "app/features/alarm/presentation/widgets/alarm_card.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/shared/widgets/labelled_button.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kMusicHz = 440;
constexpr int kAlarmHz = 1000;

class AlarmEndToEndTest : public EndToEndTest {
protected:
    // Each tone's level in the last second captured, relative to `amplitude`.
    std::vector<double> lastSecondLevels(double amplitude) const {
        const auto samples = device.samples();
        const std::size_t frames = samples.size() / 2;
        if (frames < std::size_t(kRate)) return {};
        MultiTone probe{{kMusicHz, kAlarmHz}, amplitude};
        return probe.levelsDb(samples, frames - std::size_t(kRate));
    }
    void keepScreenshot(InProcessProgram& program, const QString& name) const {
        program.screenshot().save(screenshotDir() + QLatin1Char('/') + name);
    }
};

TEST_F(AlarmEndToEndTest, AnAlarmPausesTheMusicRingsItsSoundAndStopsFromTheOverlay) {
    const QString music = multiToneFile(QStringLiteral("music.flac"), MultiTone{{kMusicHz}, 0.1, 110});
    data.addLibraryTrack(music, QStringLiteral("Background"), 110);
    data.savePlayback({music}, 0, 0, /*playOnLaunch=*/true);
    const QString tone = multiToneFile(QStringLiteral("alarm_tone.flac"), MultiTone{{kAlarmHz}, 0.25, 3});

    // The next minute, at least 20 s away: time for the program to start and play some music.
    while (QDateTime::currentDateTime().time().second() > 40) QTest::qWait(200);
    const QDateTime due = QDateTime::currentDateTime().addSecs(60);
    alarm::AlarmModel stored;
    stored.id = QStringLiteral("1765700000000");
    stored.hour = due.time().hour();
    stored.minute = due.time().minute();
    stored.label = QStringLiteral("Morning run");
    stored.soundPath = tone;
    data.addAlarm(stored);

    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    ASSERT_TRUE(device.waitForSound(kRate, 30s)) << "the music is not heard";
    auto* overlay = program.find<RingingAlarmOverlay>(QStringLiteral("ringingAlarmOverlay"));
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isHidden());
    const auto musicBefore = lastSecondLevels(0.1);
    ASSERT_EQ(musicBefore.size(), 2U);
    EXPECT_NEAR(musicBefore[0], 0.0, 1.0) << "the music plays at its own level";

    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return overlay->isVisible(); }, 90s)) << "the alarm never rang";
    EXPECT_EQ(program.find<QLabel>(QStringLiteral("ringingAlarmTitle"))->text(), QStringLiteral("Morning run"));
    EXPECT_EQ(program.find<QLabel>(QStringLiteral("ringingAlarmTime"))->text(),
              QDateTime::currentDateTime().toString(QStringLiteral("HH:mm")));
    // The music pauses and the alarm's tone is what is heard.
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return !program.container().read(playback::playerProvider).isPlaying(); }, 10s));
    const std::size_t ringingFrom = device.frames();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return device.frames() >= ringingFrom + 2 * kRate; }, 20s));
    const auto ringing = lastSecondLevels(0.25);
    ASSERT_EQ(ringing.size(), 2U);
    EXPECT_NEAR(ringing[1], 0.0, 1.5) << "the alarm's tone at its own level, no equalizer";
    EXPECT_LT(ringing[0], -30.0) << "the music is paused";
    keepScreenshot(program, QStringLiteral("alarm_ringing.png"));

    // A one-time alarm is switched off once it rang.
    const auto rang = program.container().read(alarm::alarmBoxProvider)->get(store::BoxKey(stored.id));
    ASSERT_TRUE(rang);
    EXPECT_FALSE((*rang)->isEnabled);

    QTest::mouseClick(overlay->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return overlay->isHidden(); }, 10s));
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return program.container().read(playback::playerProvider).isPlaying(); }, 10s))
        << "the music resumes";
    const std::size_t resumedFrom = device.frames();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return device.frames() >= resumedFrom + 2 * kRate; }, 20s));
    const auto after = lastSecondLevels(0.1);
    ASSERT_EQ(after.size(), 2U);
    EXPECT_NEAR(after[0], 0.0, 1.0) << "the music plays again";
    EXPECT_LT(after[1] + 20.0 * std::log10(0.25 / 0.1), -30.0) << "the alarm is silent";
}

TEST_F(AlarmEndToEndTest, AnAlarmAddedOnThePageIsStoredAndListedAtTheNextStart) {
    pointThisProcessAtTheHome();
    {
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        program.window().resize(1400, 900);
        program.find<QAbstractButton>(QStringLiteral("navButton_alarm"))->click();
        auto* page = program.find<alarm::AlarmPage>(QStringLiteral("page_alarm"));
        ASSERT_TRUE(page);
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->isVisible(); }, 5s));
        program.find<QAbstractButton>(QStringLiteral("alarm-add-button"))->click();
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return program.find<QWidget>(QStringLiteral("add-alarm-sheet")); }));
        program.find<QAbstractButton>(QStringLiteral("alarm-time-button"))->click();
        auto* field = program.find<QTimeEdit>(QStringLiteral("alarm-time-field"));
        ASSERT_TRUE(field);
        field->setTime(QTime(6, 45));
        program.find<QAbstractButton>(QStringLiteral("alarm-time-ok"))->click();
        auto* label = program.find<QLineEdit>(QStringLiteral("alarm-label-field"));
        QTest::keyClicks(label, QStringLiteral("Gym"));
        program.find<QAbstractButton>(QStringLiteral("alarm-day-4"))->click();
        program.find<QAbstractButton>(QStringLiteral("alarm-day-0"))->click();
        keepScreenshot(program, QStringLiteral("alarm_sheet.png"));
        program.find<QAbstractButton>(QStringLiteral("alarm-save-button"))->click();
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->cards().size() == 1; }));
        // The closed sheet is deleted later; processing events alone never gets to that.
        ASSERT_TRUE(InProcessProgram::waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !program.find<QWidget>(QStringLiteral("add-alarm-sheet"));
        }));
        keepScreenshot(program, QStringLiteral("alarm_page.png"));
    }
    const QList<alarm::AlarmModel> stored = data.alarms();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].hour, 6);
    EXPECT_EQ(stored[0].minute, 45);
    EXPECT_EQ(stored[0].label, QStringLiteral("Gym"));
    EXPECT_EQ(stored[0].repeatDays, (QList<std::int64_t>{4, 0}));
    EXPECT_TRUE(stored[0].isEnabled);

    InProcessProgram again;
    ASSERT_TRUE(again.start()) << again.startError().toStdString();
    auto* page = again.find<alarm::AlarmPage>(QStringLiteral("page_alarm"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->cards().size() == 1; }));
    EXPECT_EQ(page->cards().first()->findChild<QLabel*>(QStringLiteral("alarm-card-time"))->text(),
              QStringLiteral("06:45"));
    EXPECT_EQ(page->cards().first()->findChild<QLabel*>(QStringLiteral("alarm-card-repeat"))->text(),
              QStringLiteral("Mon, Fri"));
}

}  // namespace
}  // namespace torvelina::e2e
