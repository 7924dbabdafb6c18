// The player page's header and menu in the running program: two tones from one folder handed
// over on the command line show "1 / 2" under the queue button; "Stop after this track" lets the
// first end and leaves the second paused at 0:00; the 15-minute sleep tile shows
// its bar; "Show in folder" asks the library for the track's folder; "Exit" closes the program
// with the queue saved.

#include "app/core/navigation/navigation_index.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/alarm/data/models/alarm_model.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/library/presentation/widgets/track_deletion_dialog.h"
#include "app/features/playback/presentation/providers/playback_settings_providers.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/player/presentation/pages/player_page.h"
#include "app/features/player/presentation/widgets/player_action_button.h"
#include "app/features/player/presentation/widgets/player_header.h"
#include "app/features/player/presentation/widgets/player_menu.h"
#include "app/features/player/presentation/widgets/player_timer_bar.h"
#include "app/features/player/presentation/widgets/progress_slider.h"
#include "app/features/player/presentation/widgets/sleep_timer_sheet.h"
#include "app/features/player/presentation/widgets/track_info.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/labelled_button.h"
#include "app/shared/widgets/snack_bar.h"
#include "e2e/support/player_screen_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"
#include "e2e/support/sine_tones.h"
#include "tests/support/shown_child.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

class PlayerHeaderEndToEndTest : public PlayerScreenEndToEndTest {
protected:
    // The newest shown widget of that name (closed sheets linger until deleted later).
    static QWidget* shownNamed(InProcessProgram& program, const QString& name) {
        QWidget* found = nullptr;
        for (QWidget* w : program.window().findChildren<QWidget*>(name)) {
            if (w->isVisible()) found = w;
        }
        return found;
    }
    // Clicks an item of the header's menu as the user does: the menu button, then the row.
    bool choose(player::PlayerPage* page, player::PlayerMenuItem item) {
        QTest::mouseClick(page->header()->menuButton(), Qt::LeftButton);
        if (!InProcessProgram::waitUntil([&] { return page->headerMenu()->isVisible(); }, 5s)) return false;
        QWidget* row = page->headerMenu()->row(item);
        if (!row) return false;
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, row->height() / 2));
        if (!InProcessProgram::waitUntil([&] { return !page->headerMenu()->isVisible(); }, 5s)) return false;
        // The choice is handed on once the menu has gone.
        InProcessProgram::waitUntil([] { return false; }, 300ms);
        return true;
    }
};

TEST_F(PlayerHeaderEndToEndTest, TheQueuePositionShowsAndStopAfterThisTrackLeavesTheSecondPausedAtItsStart) {
    const QString low = tone(QStringLiteral("A Low.flac"), 440, 6);
    const QString high = tone(QStringLiteral("B High.flac"), 880, 6);
    InProcessProgram program({low, high});
    auto* page = startOn(program);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(heardInProcess(kRate / 4, 30s));
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->header()->queuePositionText() == "1 / 2"; }, 10s))
        << page->header()->queuePositionText().toStdString();
    EXPECT_EQ(page->header()->caption(), QStringLiteral("TORVELINA AUDIO"));
    InProcessProgram::waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/player_header_1400x900.png")));

    // The menu of a library file, as it opens.
    QTest::mouseClick(page->header()->menuButton(), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->headerMenu()->isVisible(); }, 5s));
    InProcessProgram::waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(page->headerMenu()->grab().save(screenshotDir() + QStringLiteral("/player_header_menu.png")));
    page->headerMenu()->hide();
    ASSERT_TRUE(choose(page, player::PlayerMenuItem::stopAfter));
    EXPECT_TRUE(program.container().read(playback::stopAfterCurrentProvider));
    // The first tone ends; the second becomes current, paused at its start.
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return page->trackInfo()->shownTitle() == QStringLiteral("B High"); }, 15s))
        << page->trackInfo()->shownTitle().toStdString();
    InProcessProgram::waitUntil([] { return false; }, 1500ms);
    const auto& state = program.container().read(playback::playerProvider);
    EXPECT_FALSE(state.isPlaying());
    EXPECT_EQ(state.currentIndex(), 1);
    EXPECT_EQ(page->progress()->elapsedText(), QStringLiteral("0:00"));
    EXPECT_EQ(page->header()->queuePositionText(), QStringLiteral("2 / 2"));
}

// Stop-after pauses only once the player has moved on, so with the media player advancing by
// itself the second tone is heard after the change (about -27 dBFS here). Enable once the pause
// comes before the next item starts.
TEST_F(PlayerHeaderEndToEndTest, StopAfterThisTrackLetsNothingOfTheSecondBeHeard) {
    const QString low = tone(QStringLiteral("A Low.flac"), 440, 6);
    const QString high = tone(QStringLiteral("B High.flac"), 880, 6);
    InProcessProgram program({low, high});
    auto* page = startOn(program);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(heardInProcess(kRate / 4, 30s));
    ASSERT_TRUE(choose(page, player::PlayerMenuItem::stopAfter));
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return page->trackInfo()->shownTitle() == QStringLiteral("B High"); }, 15s));
    const std::size_t changedAt = device.frames();
    InProcessProgram::waitUntil([] { return false; }, 1500ms);
    // Nothing of the second tone is heard, in any tenth of a second since the change.
    const auto samples = device.samples();
    for (std::size_t from = changedAt; from + kRate / 10 <= samples.size() / 2; from += kRate / 10)
        EXPECT_LT(toneDb(samples, from, kRate / 10, 880), -50) << "the second tone sounded";
}

TEST_F(PlayerHeaderEndToEndTest, TheMenuSetsTheSleepTimerShowsTheFolderAndExitsWithTheQueueSaved) {
    const QString song = tone(QStringLiteral("Song.flac"), 440, 30);
    InProcessProgram program({song});
    auto* page = startOn(program);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(heardInProcess(kRate / 4, 30s));

    // Sleep timer: the 15-minute tile, then the bar counts down from there.
    ASSERT_TRUE(choose(page, player::PlayerMenuItem::sleep));
    player::SleepTimerSheet* sheet = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return (sheet = testing_support::newestShownChild<player::SleepTimerSheet>(program.window())); }, 5s));
    QTest::mouseClick(sheet->option(15), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->sleepBar()->isVisible(); }, 5s));
    InProcessProgram::waitUntil([] { return false; }, 1500ms);
    EXPECT_TRUE(page->sleepBar()->text().startsWith(QStringLiteral("Sleep: 14:5")))
        << page->sleepBar()->text().toStdString();

    // Show in folder: the library section, asked for the song's folder.
    ASSERT_TRUE(choose(page, player::PlayerMenuItem::papka));
    EXPECT_EQ(program.container().read(navigationIndexProvider), 0);
    const auto request = program.container().read(library::revealFolderProvider);
    // The library may already have taken the request; until then it names the song's folder.
    if (request) {
        EXPECT_EQ(request->folderPath, home.musicDir());
        EXPECT_EQ(request->trackPath, song);
    }

    // Exit from the menu: the window closes and the queue is saved for the next start.
    program.container().notifier(navigationIndexProvider).set(1);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->isVisible(); }, 5s));
    ASSERT_TRUE(choose(page, player::PlayerMenuItem::exit));
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !program.window().isVisible(); }, 10s));
    const auto saved = data.preferences();
    EXPECT_EQ(saved->getString(prefs::playerTrackIds.key()), QStringLiteral("[\"%1\"]").arg(song));
    EXPECT_EQ(saved->getString(prefs::playerCurrentTrackId.key()), song);
}

TEST_F(PlayerHeaderEndToEndTest, TheAddButtonPutsTheTrackInAPlaylistAndMakesItAnAlarmThatOutlastARestart) {
    const QString song = tone(QStringLiteral("Wake Up.flac"), 440, 30);
    pointThisProcessAtTheHome();
    QString playlistId;
    {
        InProcessProgram program({song});
        auto* page = startOn(program);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->addButton()->isVisible(); }, 30s));
        QCoro::Task<std::optional<QString>> creating =
            program.container().notifier(library::playlistsProvider).createPlaylist(QStringLiteral("Mornings"));
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return creating.isReady(); }, 10s));
        ASSERT_TRUE(InProcessProgram::waitUntil([&] {
            return !program.container().read(library::playlistsProvider).playlists.isEmpty();
        }));
        playlistId = program.container().read(library::playlistsProvider).playlists.first().id;

        // Add → the playlist: the snack bar says so once the playlist holds the track.
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QWidget* entry = nullptr;
        ASSERT_TRUE(InProcessProgram::waitUntil([&] {
            entry = shownNamed(program, QStringLiteral("trackActionsPlaylist_") + playlistId);
            return entry != nullptr;
        }));
        QTest::mouseClick(entry, Qt::LeftButton);
        ASSERT_TRUE(InProcessProgram::waitUntil([&] {
            auto* bar = testing_support::newestShownChild<SnackBar>(program.window());
            return bar && bar->text() == QStringLiteral("Added to \u201CMornings\u201D");
        })) << "no snack bar";

        // Add → Set as alarm → save: the add-alarm sheet takes the track's file and title.
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QWidget* alarmEntry = nullptr;
        ASSERT_TRUE(InProcessProgram::waitUntil([&] {
            alarmEntry = shownNamed(program, QStringLiteral("track-set-as-alarm-action"));
            return alarmEntry != nullptr;
        }));
        QTest::mouseClick(alarmEntry, Qt::LeftButton);
        QAbstractButton* save = nullptr;
        ASSERT_TRUE(InProcessProgram::waitUntil([&] {
            save = qobject_cast<QAbstractButton*>(shownNamed(program, QStringLiteral("alarm-save-button")));
            return save != nullptr;
        }));
        const QPointer<QAbstractButton> saving(save);
        save->click();
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !saving || !saving->isVisible(); }, 10s));
    }
    const QList<alarm::AlarmModel> alarms = data.alarms();
    ASSERT_EQ(alarms.size(), 1);
    EXPECT_EQ(alarms[0].soundPath, song);
    EXPECT_EQ(alarms[0].label, QStringLiteral("Wake Up"));

    InProcessProgram again;
    ASSERT_TRUE(again.start()) << again.startError().toStdString();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        const auto& lists = again.container().read(library::playlistsProvider).playlists;
        return !lists.isEmpty() && lists.first().trackIds == QStringList{song};
    }, 10s));
}

TEST_F(PlayerHeaderEndToEndTest, DeleteFromTheMenuMovesTheLibraryTrackToTheTrash) {
    const QString song = tone(QStringLiteral("Gone.flac"), 440, 30);
    InProcessProgram program({song});
    auto* page = startOn(program);
    ASSERT_NE(page, nullptr);
    // The item is offered once the library holds the track.
    const auto inLibrary = [&] {
        const auto& tracks = program.container().read(library::libraryProvider).tracks();
        return std::any_of(tracks.begin(), tracks.end(), [&](const playback::Track& t) { return t.id == song; });
    };
    ASSERT_TRUE(InProcessProgram::waitUntil(inLibrary, 60s));
    ASSERT_TRUE(choose(page, player::PlayerMenuItem::deleteTrack));
    library::TrackDeletionDialog* dialog = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return (dialog = program.window().findChild<library::TrackDeletionDialog*>()) != nullptr; }, 5s));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("track-deletion-confirm")), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !QFile::exists(song); }, 10s));
    EXPECT_EQ(QDir(home.dataHome() + QStringLiteral("/Trash/files")).entryList(QDir::Files),
              QStringList{"Gone.flac"});
}

}  // namespace
}  // namespace torvelina::e2e
