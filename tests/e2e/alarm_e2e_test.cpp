// Alarms in the running program. An alarm stored for the next minute rings while music plays in the
// program started as a user starts it, on a display of the test's own: the music pauses, the
// alarm's own sound is heard on the captured device, the ringing overlay covers the window, and a
// click on its stop button brings the music back. An alarm made on the alarm page through its
// sheet is in the box at the next start and listed again.

#include "app/features/alarm/presentation/pages/alarm_page.h"
#include "app/features/alarm/presentation/widgets/alarm_card.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/program_run.h"
#include "e2e/support/screenshot_dir.h"
#include "e2e/support/test_display.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QTimeEdit>

#include <algorithm>
#include <cmath>
#include <functional>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kMusicHz = 440;
constexpr int kAlarmHz = 1000;
// Larger than the window's first size, which the program opens with.
constexpr QSize kScreen(1280, 800);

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
    // Whether, within `limit`, a whole second of captured sound holds the tone of `hz` at its
    // file's level (`amplitude`) and the other tone 30 dB or more below it.
    bool heardAlone(int hz, double amplitude, std::chrono::milliseconds limit) const {
        return eventually(
            [&] {
                const auto levels = lastSecondLevels(amplitude);
                if (levels.size() != 2) return false;
                const bool isMusic = hz == kMusicHz;
                const double wanted = isMusic ? levels[0] : levels[1];
                const double other = isMusic ? levels[1] : levels[0];
                return std::abs(wanted) < 1.5 && other < wanted - 30.0;
            },
            limit);
    }
    static bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > limit.count()) return false;
            QThread::msleep(250);
        }
        return true;
    }
    static bool nearBlack(QRgb pixel) { return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40; }
    static bool stopRed(QRgb pixel) { return qRed(pixel) > 170 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }
    // The overlay's stop button: a red bar across the overlay's column.
    static bool stopButtonOn(const QImage& screen) {
        const QRect red = areaOf(screen, stopRed);
        return red.width() > 400 && red.height() > 40 && red.height() < 80;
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

    // The alarm is due at the next whole minute, 40 to 60 s away: time for the program to start
    // and play some music first, even on a busy machine.
    QDateTime now = QDateTime::currentDateTime();
    while (now.time().second() > 20) {
        QThread::msleep(200);
        now = QDateTime::currentDateTime();
    }
    const QDateTime thisMinute(now.date(), QTime(now.time().hour(), now.time().minute()));
    const QDateTime dueAt = thisMinute.addSecs(60);
    alarm::AlarmModel stored;
    stored.id = QStringLiteral("1765700000000");
    stored.hour = dueAt.time().hour();
    stored.minute = dueAt.time().minute();
    stored.label = QStringLiteral("Morning run");
    stored.soundPath = tone;
    data.addAlarm(stored);

    TestDisplay display(home.workDir(), kScreen);
    ASSERT_TRUE(display.start()) << "no test display";
    ProgramRun program(home, device);
    program.showOnDisplay(display.name());
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
    ASSERT_TRUE(device.waitForSound(kRate, 30s)) << "the music is not heard\n" << program.diagnostics();
    ASSERT_GT(QDateTime::currentDateTime().secsTo(dueAt), 1) << "the program started too late to hear music first";
    ASSERT_TRUE(heardAlone(kMusicHz, 0.1, 5s)) << "the music plays at its own level\n" << program.diagnostics();
    const QImage before = display.grab();
    before.save(screenshotDir() + QStringLiteral("/alarm_before.png"));
    EXPECT_FALSE(stopButtonOn(before)) << "no overlay before the alarm";

    // At the alarm's minute the music pauses and the alarm's tone is what is heard, at the file's
    // own level: nothing of the equalizer is in its way.
    QThread::msleep(std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(dueAt)));
    ASSERT_TRUE(heardAlone(kAlarmHz, 0.25, 20s)) << "the alarm is not heard\n" << program.diagnostics();

    // The ringing overlay covers the window: the near-black ground and the wide red stop button.
    QImage ringing;
    ASSERT_TRUE(eventually(
        [&] {
            ringing = display.grab();
            return shareOf(ringing, nearBlack) > 0.5 && stopButtonOn(ringing);
        },
        10s))
        << "the ringing overlay does not show\n"
        << program.diagnostics();
    ringing.save(screenshotDir() + QStringLiteral("/alarm_ringing.png"));

    // Stopping it from the overlay brings the music back and silences the alarm.
    display.click(areaOf(ringing, stopRed).center());
    ASSERT_TRUE(eventually([&] { return !stopButtonOn(display.grab()); }, 10s))
        << "the overlay stays after its stop button was clicked\n"
        << program.diagnostics();
    ASSERT_TRUE(heardAlone(kMusicHz, 0.1, 20s)) << "the music does not resume alone\n" << program.diagnostics();
    display.grab().save(screenshotDir() + QStringLiteral("/alarm_stopped.png"));

    program.requestExit();
    ASSERT_TRUE(program.waitForExit(10s)) << program.diagnostics();
    // A one-time alarm is switched off once it rang.
    const QList<alarm::AlarmModel> after = data.alarms();
    ASSERT_EQ(after.size(), 1);
    EXPECT_FALSE(after[0].isEnabled);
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
    auto* page = again.page<alarm::AlarmPage>(DesktopSection::alarm);
    ASSERT_TRUE(page);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->cards().size() == 1; }));
    EXPECT_EQ(page->cards().first()->findChild<QLabel*>(QStringLiteral("alarm-card-time"))->text(),
              QStringLiteral("06:45"));
    EXPECT_EQ(page->cards().first()->findChild<QLabel*>(QStringLiteral("alarm-card-repeat"))->text(),
              QStringLiteral("Mon, Fri"));
}

}  // namespace
}  // namespace torvelina::e2e
