// Loudness alignment and the settings file in the running program. Two tones of the library, one
// at -30 LUFS and one at -14 LUFS, are measured in the background and then both heard at the quiet
// target (-18 LUFS) within 1 LU. The settings file saved from Settings then brings a playlist, an
// alarm (armed at once) and those measurements back into a home whose data was wiped.

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/record_store.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/alarm/data/foreground_alarm_service.h"
#include "app/features/alarm/presentation/providers/foreground_alarm_service_provider.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/eq/presentation/equalizer_page.h"
#include "app/features/library/presentation/pages/library_page.h"
#include "app/features/library/presentation/pages/tracks_tab.h"
#include "app/features/library/presentation/providers/library_box_providers.h"
#include "app/features/library/presentation/providers/loudness_alignment_provider.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/settings/presentation/pages/settings_page.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/in_window_dialog.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/library_driver.h"
#include "platform/state/async_tasks.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <optional>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

constexpr double kQuietTargetLufs = -18.0;

class LoudnessBackupEndToEndTest : public EndToEndTest {
protected:
    // A steady 1 kHz tone on both channels: its loudness in LUFS is its level in dBFS.
    QString toneAt(const QString& name, double lufs) {
        const Chirp tone{.startHz = 1000.0, .slopeHzPerSecond = 0.0, .amplitude = std::pow(10.0, lufs / 20.0),
                         .seconds = 20.0};
        return chirpFile(name, tone);
    }
    static SettingsPage* openSettings(InProcessProgram& program) {
        program.find<ShellPage>(QStringLiteral("windowsShellPage"))->navigationPane()->settingsButton()->click();
        SettingsPage* page = nullptr;
        InProcessProgram::waitUntil(
            [&] { return (page = program.find<SettingsPage>(QStringLiteral("page_settings"))) && page->isVisible(); },
            10s);
        return page;
    }
    static void tap(InProcessProgram& program, const QString& name) {
        QWidget* widget = program.find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(12, widget->height() / 2));
    }
    static bool confirmDialog(InProcessProgram& program, const QString& name) {
        QPushButton* confirm = nullptr;
        InProcessProgram::waitUntil(
            [&] {
                auto* dialog = program.find<InWindowDialog>(name);
                confirm = dialog && dialog->isVisible() ? dialog->findChild<QPushButton*>(QStringLiteral("dialogConfirm"))
                                                        : nullptr;
                return confirm != nullptr;
            },
            10s);
        if (!confirm) return false;
        QTest::mouseClick(confirm, Qt::LeftButton);
        return true;
    }
    // Qt's own file dialog, answered with `path` as a user types it.
    static bool answerFileDialog(InProcessProgram& program, const QString& name, const QString& path) {
        QFileDialog* dialog = nullptr;
        InProcessProgram::waitUntil(
            [&] {
                dialog = program.window().findChild<QFileDialog*>(name);
                return dialog && dialog->isVisible();
            },
            10s);
        if (!dialog) return false;
        auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!typed) return false;
        typed->setText(path);
        static_cast<QDialog*>(dialog)->accept();  // the file dialog's own check of the choice runs
        return true;
    }
    // The level the tone is heard at once the player has settled on it. The device's stream stays
    // open from song to song, so the new song is measured from where the capture stood.
    double heardLevelOfRow(InProcessProgram& program, library::TracksTab* tab, int row) {
        auto* list = tab->list();
        const QString id = list->rows()->track(row).id;
        const std::size_t from = device.frames();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->rows()->index(row)).center());
        const auto& player = program.container().read(playback::playerProvider);
        EXPECT_TRUE(InProcessProgram::waitUntil(
            [&] { return player.currentTrack() && player.currentTrack()->id == id; }, 20s));
        // The last of three seconds past the click, where the new gain has long been applied.
        EXPECT_TRUE(InProcessProgram::waitUntil([&] { return device.frames() > from + std::size_t(kRate) * 3; }, 30s));
        const std::size_t frames = device.frames();
        return peakDbfs(device.samples(), frames - kRate, kRate);
    }
};

TEST_F(LoudnessBackupEndToEndTest, MeasuredTonesAreHeardAtTheTargetAndTheSettingsFileBringsTheDataBack) {
    toneAt(QStringLiteral("Loud Tone.flac"), -14.0);
    toneAt(QStringLiteral("Quiet Tone.flac"), -30.0);
    {
        auto preferences = data.preferences();
        ASSERT_TRUE(preferences->setBool(prefs::loudnessAlignEnabled.key(), true));
        ASSERT_TRUE(preferences->setString(prefs::loudnessTarget.key(), QStringLiteral("quiet")));
    }
    library::PlaylistModel playlist;
    playlist.id = QStringLiteral("evening-list");
    playlist.name = QStringLiteral("Evening list");
    playlist.trackIds = QStringList{home.musicDir() + QStringLiteral("/Quiet Tone.flac")};
    data.addPlaylist(playlist);
    alarm::AlarmModel alarm;
    alarm.id = QStringLiteral("wake");
    alarm.hour = 7;
    alarm.minute = 30;
    alarm.repeatDays = {0, 1, 2, 3, 4, 5, 6};
    data.addAlarm(alarm);
    const QString settingsFile = home.workDir() + QStringLiteral("/kept/torvelina-settings.json");
    ASSERT_TRUE(QDir().mkpath(home.workDir() + QStringLiteral("/kept")));

    pointThisProcessAtTheHome();
    QList<store::BoxKey> measuredKeys;
    {
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        program.window().resize(1600, 900);
        ProviderContainer& c = program.container();
        // The track gain acts on the engine's own path. The equalizer home, once it has been on
        // screen past its first frame, asks for the live spectrum, which takes what plays there.
        auto* home = program.find<EqualizerPage>(QStringLiteral("windows-equalizer-surface"));
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return home && home->isVisible(); }, 10s));
        QTest::qWait(50);
        library::LibraryPage* page = openScannedLibrary(program, 2);
        ASSERT_NE(page, nullptr);
        const auto& alignment = c.read(library::loudnessAlignmentProvider);
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return alignment.total == 2 && alignment.scanned == 2 && !alignment.isScanning; }, 120s))
            << alignment.scanned << " of " << alignment.total << " measured";

        page->showSection(library::LibrarySection::tracks);
        library::TracksTab* tab = page->tracksTab();
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return tab->isVisible() && tab->rows().size() == 2; }));
        ASSERT_EQ(tab->list()->rows()->track(0).title, QStringLiteral("Loud Tone"));
        EXPECT_NEAR(heardLevelOfRow(program, tab, 0), kQuietTargetLufs, 1.0) << "the -14 LUFS tone";
        EXPECT_NEAR(heardLevelOfRow(program, tab, 1), kQuietTargetLufs, 1.0) << "the -30 LUFS tone";
        startDetached(c.notifier(playback::playerProvider).pause(), "pausing");

        const auto loudness = c.read(library::recordStoreProvider)->box(QStringLiteral("track_loudness"));
        ASSERT_NE(loudness, nullptr);
        for (const store::BoxKey& key : loudness->keys()) measuredKeys << key;
        ASSERT_GE(measuredKeys.size(), 2) << "two loudness values and their peaks";

        // Settings -> Backup: named as proposed, saved where the user points the dialog.
        ASSERT_NE(openSettings(program), nullptr);
        ASSERT_NO_FATAL_FAILURE(tap(program, QStringLiteral("settingsBackupSave")));
        ASSERT_TRUE(confirmDialog(program, QStringLiteral("backupNameDialog")));
        ASSERT_TRUE(answerFileDialog(program, QStringLiteral("backupSaveDialog"), settingsFile));
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return QFile::exists(settingsFile); }, 10s));
    }

    // Everything the program kept in the home is gone.
    ASSERT_TRUE(QDir(home.supportDirectory()).removeRecursively());
    QFile::remove(home.preferencesFile());
    ASSERT_TRUE(data.alarms().isEmpty());

    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    program.window().resize(1600, 900);
    ProviderContainer& c = program.container();
    const auto alarms = c.read(alarm::foregroundAlarmServiceProvider);
    ASSERT_NE(alarms, nullptr);
    ASSERT_EQ(alarms->scheduledCount(), 0);
    ASSERT_NE(openSettings(program), nullptr);
    ASSERT_NO_FATAL_FAILURE(tap(program, QStringLiteral("settingsBackupRestore")));
    ASSERT_TRUE(answerFileDialog(program, QStringLiteral("backupOpenDialog"), settingsFile));
    ASSERT_TRUE(confirmDialog(program, QStringLiteral("backupRestoreDialog")));

    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return alarms->scheduledCount() == 1; }, 10s))
        << "the restored alarm is armed without a restart";
    const auto records = c.read(library::recordStoreProvider);
    ASSERT_NE(records, nullptr);
    EXPECT_NE(records->box(QStringLiteral("playlists"))->get(store::BoxKey(playlist.id)), nullptr);
    EXPECT_NE(records->box(QStringLiteral("alarms"))->get(store::BoxKey(alarm.id)), nullptr);
    const auto loudness = records->box(QStringLiteral("track_loudness"));
    for (const store::BoxKey& key : measuredKeys) EXPECT_NE(loudness->get(key), nullptr);
    EXPECT_EQ(c.read(sharedPreferencesProvider)->getString(prefs::loudnessTarget.key()), QStringLiteral("quiet"));
}

}  // namespace
}  // namespace torvelina::e2e
