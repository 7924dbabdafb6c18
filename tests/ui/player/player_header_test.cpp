// The player page's header, menu, timer sheets and track actions on screen, over a container as
// start-up hands it over: the menu's items and its stop-after switch, the recorder's answer, the
// sleep timer sheet, the track actions sheet and what adding to a playlist reports.

#include "app/core/localization/localization_scope.h"
#include "app/core/navigation/navigation_index.h"
#include "app/core/skins/skin_scope.h"
#include "app/features/library/data/playlist_repository_impl.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/playback/presentation/providers/playback_settings_providers.h"
#include "app/features/playback/presentation/providers/playback_timer_providers.h"
#include "app/features/player/presentation/pages/player_page.h"
#include "app/features/player/presentation/pages/player_page_actions.h"
#include "app/features/player/presentation/widgets/player_action_button.h"
#include "app/features/player/presentation/widgets/player_header.h"
#include "app/features/player/presentation/widgets/player_menu.h"
#include "app/features/player/presentation/widgets/player_timer_bar.h"
#include "app/features/player/presentation/widgets/sleep_timer_sheet.h"
#include "app/features/player/presentation/widgets/track_actions_sheet.h"
#include "app/features/radio/presentation/providers/radio_recorder_notifier.h"
#include "app/l10n/lookup_app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/labelled_button.h"
#include "app/shared/widgets/snack_bar.h"
#include "app/shared/widgets/toggle_switch.h"
#include "library/support/refusing_playlist_writes.h"
#include "tests/support/build_folders.h"
#include "tests/support/drain_events.h"
#include "tests/support/run_task.h"
#include "tests/support/shown_child.h"
#include "ui/ui_test_support.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace torvelina::player {
namespace {

using namespace std::chrono_literals;
using playback::Track;
using testing_support::drainEvents;
using testing_support::newestShownChild;
using testing_support::runTask;

// A local track whose id equals its path. The station test starts from it too and then replaces
// the id and the title.
Track file(const QString& path) {
    Track t;
    t.id = t.filePath = path;
    t.title = QStringLiteral("Song");
    return t;
}

// SetUp shows only an empty window. Tests about the page add it with withPage, while those about
// sheets and messages work on the bare window, so whatever a test wants in the container
// beforehand can be set first.
class PlayerHeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setTable(lookupAppLocalizations(u"en").value());
        window.resize(800, 900);
        new QVBoxLayout(&window);
        window.show();
    }
    // Call it once per test. The window becomes the page's parent and deletes it, so the pointer
    // is only for looking things up.
    void withPage() {
        page = new PlayerPage(container.get(), &window);
        window.layout()->addWidget(page);
        drainEvents();
    }
    // Takes the newest message on screen, since one from an earlier step may still be showing.
    // Without any message the result is an empty string, so a comparison fails instead of
    // dereferencing null.
    QString snack() const {
        auto* bar = newestShownChild<SnackBar>(window);
        return bar ? bar->text() : QString();
    }
    // Opens the menu the way the page itself does and drains events before returning it, so that
    // rows can be found and clicked at once.
    PlayerMenu* openMenu() {
        page->openMenu();
        drainEvents();
        return page->headerMenu();
    }

    // Declared before the container because the container's initializer calls it; members are
    // initialized in the order they are declared.
    testing::TempPreferences prefs;
    // Stands before the window, which is therefore destroyed first, along with a page that was
    // built on a plain pointer to this container.
    std::shared_ptr<ProviderContainer> container = prefs.container();
    LocalizationScope window;
    PlayerPage* page = nullptr;
};

TEST_F(PlayerHeaderTest, WithoutATrackTheHeaderNamesThePlayerAndTheMenuKeepsTheGeneralItems) {
    withPage();
    EXPECT_EQ(page->header()->caption(), QStringLiteral("TORVELINA AUDIO"));
    EXPECT_EQ(page->header()->queuePositionText(), QString());
    // There is no track that could be added to a playlist.
    EXPECT_FALSE(page->addButton()->isVisible());
    using I = PlayerMenuItem;
    // The same list that the rules test expects for empty facts, read here from the menu on
    // screen.
    EXPECT_EQ(openMenu()->shownItems(), (QList<I>{I::lyrics, I::skin, I::sleep, I::stopAfter, I::schedule, I::exit}));
    page->headerMenu()->hide();
}

TEST_F(PlayerHeaderTest, StopAfterFlipsEachTimeAndItsSwitchMirrorsItWhenTheMenuOpensAgain) {
    withPage();
    // The setting starts off. The three rounds turn it on, off and on again, and before each click
    // the switch must still show the value left by the round before.
    for (const bool expected : {true, false, true}) {
        PlayerMenu* menu = openMenu();
        // Row and switch are looked up anew in each round, so the test does not depend on them
        // surviving from one opening to the next.
        QWidget* row = menu->row(PlayerMenuItem::stopAfter);
        ASSERT_NE(row, nullptr);
        auto* toggle = row->findChild<ToggleSwitch*>();
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->isChecked(), !expected);
        // The switch shows the value; the click goes to the row.
        EXPECT_TRUE(toggle->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The click goes to the row itself, near its left end and halfway down.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, row->height() / 2));
        drainEvents();
        EXPECT_FALSE(menu->isVisible());
        // The provider is the real result; the switch only displays it when the menu is opened the
        // next time.
        EXPECT_EQ(container->read(playback::stopAfterCurrentProvider), expected);
    }
}

TEST_F(PlayerHeaderTest, TheBackArrowShowsTheLibraryWithoutTouchingTheTabHistory) {
    withPage();
    // Sets the index directly, so the history gets no entry for tab 1. Landing on 0 therefore
    // cannot come from stepping back through the history.
    container->notifier(navigationIndexProvider).set(1);
    QTest::mouseClick(page->header()->backButton(), Qt::LeftButton);
    EXPECT_EQ(container->read(navigationIndexProvider), 0);
}

TEST_F(PlayerHeaderTest, RecordingAStationAlwaysReportsThatItIsUnsupported) {
    Track station = file(QStringLiteral("http://stream.example/live"));
    // The "radio_" id is what marks a track as a station elsewhere in the player, so it replaces
    // the path that file() put there.
    station.id = QStringLiteral("radio_7");
    station.title = QStringLiteral("Seven");
    // The second round matters because the call is a toggle: had the first one left the recorder
    // on, this one would stop it instead of reporting the failure again.
    for (int round = 0; round < 2; ++round) {
        // A QPointer turns null when its widget is deleted, so a task that outlives the window can
        // notice that. runTask gives the result back before the message is looked for.
        runTask(toggleRadioRecording(QPointer<QWidget>(&window), container.get(), station));
        drainEvents();
        EXPECT_EQ(snack(), QStringLiteral("Recording failed: unsupported"));
        EXPECT_FALSE(container->read(radio::radioRecorderProvider).isRecording);
    }
}

TEST_F(PlayerHeaderTest, TheSleepSheetSetsAndReplacesTheTimerAndOffersToTurnItOff) {
    showSleepTimerDialog(&window, container.get());
    drainEvents();
    auto* sheet = newestShownChild<SleepTimerSheet>(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->description(), QStringLiteral("Music will stop after the chosen time"));
    // No timer is running yet, so there is nothing to turn off and the button is not created at
    // all.
    EXPECT_EQ(sheet->turnOffButton(), nullptr);
    QStringList labels;
    // Options are found by their minutes, not by position. The labels switch to hours from 60
    // minutes on, so 90 becomes "1.5 hours".
    for (const std::int64_t minutes : kSleepTimerChoices) labels << sheet->option(minutes)->text();
    EXPECT_EQ(labels, (QStringList{"15 min", "30 min", "45 min", "1 hour", "1.5 hours", "2 hours"}));
    QTest::mouseClick(sheet->option(15), Qt::LeftButton);
    drainEvents();
    const auto first = container->read(playback::sleepTimerProvider).remaining;
    ASSERT_TRUE(first);
    // The timer is already counting down when it is read, so the test accepts a range: more than
    // 14 minutes and at most 15.
    EXPECT_GT(*first, 14min);
    EXPECT_LE(*first, 15min);

    showSleepTimerDialog(&window, container.get());
    drainEvents();
    sheet = newestShownChild<SleepTimerSheet>(window);
    ASSERT_NE(sheet, nullptr);
    // Compares only up to the first digit. Whether the sheet says 14 or 15 minutes depends on the
    // moment it opens, and both begin with 1.
    EXPECT_TRUE(sheet->description().startsWith(QStringLiteral("Playback will stop in 1")))
        << sheet->description().toStdString();
    ASSERT_NE(sheet->turnOffButton(), nullptr);
    QTest::mouseClick(sheet->option(45), Qt::LeftButton);
    drainEvents();
    const auto replaced = container->read(playback::sleepTimerProvider).remaining;
    ASSERT_TRUE(replaced);
    // At most 15 minutes were left before, so more than 44 shows that the new choice took effect
    // over the running timer.
    EXPECT_GT(*replaced, 44min);

    showSleepTimerDialog(&window, container.get());
    drainEvents();
    sheet = newestShownChild<SleepTimerSheet>(window);
    QTest::mouseClick(sheet->turnOffButton(), Qt::LeftButton);
    drainEvents();
    // Turning off clears the remaining time altogether; it does not leave a zero behind.
    EXPECT_FALSE(container->read(playback::sleepTimerProvider).remaining);
}

TEST_F(PlayerHeaderTest, TheTrackActionsSheetMarksPlaylistsThatHoldTheTrackAndSaysWhenThereAreNone) {
    const Track song = file(QStringLiteral("/music/a.flac"));
    const PlayerSkin skin = SkinScope::of(&window);
    const AppLocalizations& texts = AppLocalizations::of(&window);
    // The sheet has the window as parent but lives on the stack. It is destroyed at the end of the
    // test body, before the fixture's window, and so leaves its parent in time to avoid a second
    // delete.
    TrackActionsSheet empty({.track = song, .offerAlarm = true}, skin, texts, &window);
    EXPECT_EQ(empty.emptyText(), QStringLiteral("No playlists yet. You can create them in the library."));
    EXPECT_NE(empty.alarmEntry(), nullptr);
    EXPECT_EQ(empty.alarmEntry()->objectName(), QStringLiteral("track-set-as-alarm-action"));

    playback::Playlist holding;
    holding.id = QStringLiteral("1");
    holding.name = QStringLiteral("Holding");
    holding.trackIds = {song.id, QStringLiteral("/music/b.flac")};
    // A copy with another id and another list. The name stays the same, so the entries can be told
    // apart by id only, which is how they are looked up below.
    playback::Playlist other = holding;
    other.id = QStringLiteral("2");
    other.trackIds = {QStringLiteral("/music/b.flac")};
    // Declared before the sheet because the callback writes into it by reference.
    QList<QString> added;
    TrackActionsSheet lists({.track = song,
                             .playlists = {holding, other},
                             .onAddTo = [&](const playback::Playlist& p) { added << p.id; }},
                            skin, texts, &window);
    // offerAlarm was not set this time, and the entry is missing instead of being shown disabled.
    EXPECT_EQ(lists.alarmEntry(), nullptr);
    EXPECT_EQ(lists.emptyText(), QString());
    // The subtitle follows from the track ids: the list containing the song's id says so, the
    // other one shows its number of tracks.
    EXPECT_EQ(lists.playlistSubtitle("1"), QStringLiteral("Already added"));
    EXPECT_FALSE(lists.playlistEntryActive("1"));
    EXPECT_EQ(lists.playlistSubtitle("2"), QStringLiteral("1 track"));
    EXPECT_TRUE(lists.playlistEntryActive("2"));
    lists.show();
    // This playlist already holds the track, so the click must not reach onAddTo; only the second
    // click may leave an id in the list.
    QTest::mouseClick(lists.playlistEntry("1"), Qt::LeftButton);
    QTest::mouseClick(lists.playlistEntry("2"), Qt::LeftButton);
    EXPECT_EQ(added, QList<QString>{"2"});
}

TEST_F(PlayerHeaderTest, AddingToAPlaylistIsReportedOnlyWhenThePlaylistReadBackHoldsTheTrack) {
    auto& playlists = container->notifier(library::playlistsProvider);
    // Created through the ordinary container, so the playlist really is stored before the refusing
    // store comes into play. That store reads from the same box and will therefore find it.
    const auto id = runTask(playlists.createPlaylist(QStringLiteral("Mix")));
    ASSERT_TRUE(id);
    // Filled by hand with only the id and the name. Its track list stays empty, which is why the
    // last check reads the playlists from the container and not from this object.
    playback::Playlist mix;
    mix.id = *id;
    mix.name = QStringLiteral("Mix");
    const Track song = file(QStringLiteral("/music/a.flac"));

    // A store that refuses writes: the playlists' error in red, never "Added".
    auto reads = std::make_shared<library::PlaylistRepositoryImpl>(
        container->read(library::playlistBoxProvider));
    // Starts from the fixture's own overrides, so the second container works with the same
    // preferences, and exchanges only the playlist repository.
    auto overrides = prefs.overrides();
    overrides.push_back(library::playlistRepositoryProvider.overrideWithValue(
        std::make_shared<library::testing::RefusingPlaylistWrites>(reads)));
    auto refusing = std::make_shared<ProviderContainer>(overrides);
    // The second container has its own notifier, which must load the stored playlists before one
    // of them can be added to.
    runTask(refusing->notifier(library::playlistsProvider).loadPlaylists());
    runTask(addToPlaylistAndTell(QPointer<QWidget>(&window), refusing.get(), mix, song));
    drainEvents();
    EXPECT_FALSE(snack().startsWith(QStringLiteral("Added"))) << snack().toStdString();
    // The reason given by the store has to reach the user, not just some general failure text.
    EXPECT_TRUE(snack().contains(QStringLiteral("Read-only file system"))) << snack().toStdString();

    // The same call with the ordinary container, where the write goes through and the playlist
    // read back contains the song.
    runTask(addToPlaylistAndTell(QPointer<QWidget>(&window), container.get(), mix, song));
    drainEvents();
    EXPECT_EQ(snack(), QStringLiteral("Added to \u201CMix\u201D"));
    // value(0) gives an empty playlist if the list is empty, so a missing playlist fails the check
    // instead of reading out of range.
    EXPECT_TRUE(container->read(library::playlistsProvider).playlists.value(0).trackIds.contains(song.id));
}

TEST_F(PlayerHeaderTest, PicturesOfTheHeaderTheTimerBarAndTheMenu) {
    const QString dir = QString::fromStdString(testing_support::buildFolder() + "/screenshots");
    // Creates missing parent folders as well, and is content when the folder already exists.
    QDir().mkpath(dir);
    // Set before the page is built, so that the sleep bar is already part of the first picture.
    container->notifier(playback::sleepTimerProvider).setTimer(15);
    withPage();
    window.resize(480, 860);
    drainEvents();
    EXPECT_TRUE(page->sleepBar()->isVisible());
    // Checks only that a picture could be written; nothing compares its content. The files are
    // there to be looked at.
    EXPECT_TRUE(window.grab().save(dir + QStringLiteral("/player_header_phone.png")));
    openMenu();
    EXPECT_TRUE(page->headerMenu()->grab().save(dir + QStringLiteral("/player_header_menu_no_track.png")));
    // Closed first, so that the menu does not get in the way of the next picture.
    page->headerMenu()->hide();
    showSleepTimerDialog(page, container.get());
    drainEvents();
    EXPECT_TRUE(window.grab().save(dir + QStringLiteral("/player_sleep_sheet.png")));
}

}  // namespace
}  // namespace torvelina::player
