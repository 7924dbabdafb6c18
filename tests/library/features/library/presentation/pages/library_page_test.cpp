// The library page's frame offscreen: the tabs in the user's order, the Create button, the
// end-of-scan message, the add menu's folder chooser, the section order sheet, the sources sheet
// and the About page's door and links.

#include "app/core/localization/l10n.h"
#include "app/core/localization/localization_scope.h"
#include "app/features/library/presentation/pages/about_page.h"
#include "app/features/library/presentation/pages/library_page.h"
#include "app/features/library/presentation/pages/library_section_order_sheet.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/library/presentation/widgets/library_section_frame.h"
#include "app/features/library/presentation/widgets/loudness_align_chip.h"
#include "app/features/library/presentation/widgets/music_folder_bar.h"
#include "app/features/library/presentation/widgets/music_sources_sheet.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"
#include "tests/library/support/scoped_home.h"
#include "tests/support/drain_events.h"
#include "tests/support/shown_child.h"
#include "tests/ui/ui_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using namespace std::chrono_literals;
using testing_support::drainEvents;
using testing_support::newestShownChild;

using torvelina::testing::ScopedHome;

// The texts come back in tab index order, so comparing the list checks the order of the tabs as
// well as their names.
QStringList tabTexts(const QTabBar* tabs) {
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
    return texts;
}

// The tests that build a LibraryPage keep their container in a local variable, which goes when the
// test body ends, while window_ and its child widgets live until the fixture is destroyed. That is
// why those tests delete the page themselves: a page left to window_ would outlive the container
// it was given.
class LibraryPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sheets build their content before they join the window, from the table in force.
        L10n::sync(lookupAppLocalizations(u"en").value());
        // The window gets the same English table as L10n, so text matches the literals in the
        // tests whichever of the two a widget reads it from.
        window_.setTable(lookupAppLocalizations(u"en").value());
        window_.resize(1000, 700);
        // Qt reports a child as visible only while its ancestors are shown too, so without this
        // the isVisible checks and the searches for shown children would fail.
        window_.show();
    }
    void TearDown() override {
        // A dialog is a window of its own even when it has a parent, so a file dialog left open is
        // found among the top-level widgets. The list is a copy, so deleting a dialog does not
        // disturb the widget list Qt keeps.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<QFileDialog*>(top)) delete top;
        }
        drainEvents();
    }
    // The page becomes a child of window_ and fills it. Events are drained before it is returned,
    // so what the page posted to itself while being built and shown has been handled before a test
    // looks at it.
    LibraryPage* makePage(ProviderContainer& container) {
        auto* page = new LibraryPage(&container, &window_);
        page->resize(window_.size());
        page->show();
        drainEvents();
        return page;
    }
    // Gives null when no message is on screen, and the tests use that to check that nothing was
    // said.
    SnackBar* snack() const { return newestShownChild<SnackBar>(window_); }
    // Deletes at once instead of with deleteLater, so a message that snack() finds afterwards was
    // shown after this call.
    void clearSnacks() {
        for (SnackBar* s : window_.findChildren<SnackBar*>()) delete s;
    }

    // Members are destroyed in reverse order: the window and its remaining widgets go first, while
    // the preferences and the home folder still exist.
    ScopedHome home_;
    torvelina::testing::TempPreferences prefs_;
    LocalizationScope window_;
};

TEST_F(LibraryPageTest, OpensOnTheFirstSectionOfTheDefaultOrder) {
    auto container = prefs_.container();
    LibraryPage* page = makePage(*container);
    EXPECT_EQ(tabTexts(page->tabBar()),
              (QStringList{"Albums", "Cloud", "Tracks", "Artists", "Folders", "Playlists"}));
    EXPECT_EQ(page->shownSection(), LibrarySection::albums);
    // Tabs not built yet show their title.
    page->showSection(LibrarySection::tracks);
    EXPECT_EQ(page->shownSection(), LibrarySection::tracks);
    // Tracks is third in the default order, after Albums and Cloud, so its index is 2.
    EXPECT_EQ(page->tabBar()->currentIndex(), 2);
    delete page;
}

TEST_F(LibraryPageTest, ASectionOpenedLaterShowsTheLibraryAsItWasLastGiven) {
    auto container = prefs_.container();
    LibraryPage* page = makePage(*container);
    EXPECT_FALSE(page->isSectionMade(LibrarySection::tracks)) << "only the shown section is made at first";
    const QString why = QStringLiteral("The music folder went away");
    // The state arrives while the Tracks section does not exist yet. The page has to keep it and
    // hand it over when the section is made; otherwise Tracks would open without the error.
    page->setLibraryState(LibraryState().copyWith({.errorMessage = std::optional<QString>(why)}));
    page->showSection(LibrarySection::tracks);
    ASSERT_TRUE(page->isSectionMade(LibrarySection::tracks));
    EXPECT_EQ(page->sectionFrame(LibrarySection::tracks)->view(), SectionView::error);
    EXPECT_TRUE(page->sectionFrame(LibrarySection::tracks)->isVisible());
    // Asking for the frame is enough to make the section. The same failed state is expected to
    // give Artists the empty view and not the error view, so the outcome is chosen per section.
    EXPECT_EQ(page->sectionFrame(LibrarySection::artists)->view(), SectionView::empty);
    EXPECT_FALSE(page->sectionFrame(LibrarySection::artists)->isVisible()) << "made on request, not shown";
    delete page;
}

TEST_F(LibraryPageTest, AStoredOrderStartingWithFoldersOpensOnFolders) {
    {
        // The inner block lets go of the first container before the second is made, so the order
        // can reach the second one only through the preferences in prefs_.
        auto container = prefs_.container();
        ASSERT_TRUE(container->notifier(librarySectionOrderProvider)
                        .setOrder({LibrarySection::folders, LibrarySection::albums, LibrarySection::cloud,
                                   LibrarySection::tracks, LibrarySection::artists, LibrarySection::playlists}));
    }
    // A new container reads the stored order, as the next start does.
    auto container = prefs_.container();
    LibraryPage* page = makePage(*container);
    EXPECT_EQ(page->shownSection(), LibrarySection::folders);
    EXPECT_EQ(page->tabBar()->tabText(0), QStringLiteral("Folders"));
    delete page;
}

TEST_F(LibraryPageTest, CreateShowsOnlyOnThePlaylistsRoot) {
    auto container = prefs_.container();
    LibraryPage* page = makePage(*container);
    for (const LibrarySection section : kAllLibrarySections) {
        page->showSection(section);
        // One comparison covers both directions: the button must be visible for Playlists and
        // hidden for the other sections.
        EXPECT_EQ(page->createButton()->isVisible(), section == LibrarySection::playlists) << sectionName(section).toStdString();
    }
    page->showSection(LibrarySection::playlists);
    // Playlists is still the shown section here, so this checks the second condition alone: the
    // button also needs the root of that section to be on view.
    page->setPlaylistsRootShown(false);
    EXPECT_FALSE(page->createButton()->isVisible());
    page->setPlaylistsRootShown(true);
    EXPECT_TRUE(page->createButton()->isVisible());
    delete page;
}

TEST_F(LibraryPageTest, SaysOnceHowAScanEndedAndNothingAfterAFailure) {
    auto container = prefs_.container();
    LibraryPage* page = makePage(*container);
    // The container runs a scan of its own at start-up, and its message must not be taken for one
    // that this test causes.
    clearSnacks();
    playback::Track track;
    track.id = track.filePath = QStringLiteral("/m/a.flac");
    const LibraryState scanning = LibraryState().copyWith({.isScanning = true});
    // The same track is listed twice on purpose of the count: the message below says 2, so it
    // counts list entries and not distinct ids.
    const LibraryState done = LibraryState().copyWith({.tracks = QList<playback::Track>{track, track}});
    page->setLibraryState(scanning);
    EXPECT_TRUE(page->scanningOverlay()->isVisible());
    // The state with isScanning set has no tracks, so the overlay covers the page, and the widget
    // that holds the add menu is disabled until the scan ends.
    EXPECT_FALSE(page->folderBar()->addMenu()->parentWidget()->isEnabled());
    // The message comes from the change between two states, scanning and then not scanning, so the
    // page has to remember the state it was given before.
    page->setLibraryState(done);
    EXPECT_FALSE(page->scanningOverlay()->isVisible());
    ASSERT_NE(snack(), nullptr);
    EXPECT_EQ(snack()->text(), QStringLiteral("Done: 2 tracks found"));
    clearSnacks();
    // The same finished state again has no scan before it, so it must stay silent. Without that
    // rule every later library update would repeat the message.
    page->setLibraryState(done);
    EXPECT_EQ(snack(), nullptr);
    page->setLibraryState(scanning);
    // This scan ends with an error, so the change from scanning to not scanning alone is not
    // enough for the "Done" message.
    page->setLibraryState(LibraryState().copyWith({.errorMessage = std::optional<QString>(QStringLiteral("Scan error"))}));
    EXPECT_EQ(snack(), nullptr);
    // Once the scan has brought tracks, the tabs show them while it goes on.
    page->setLibraryState(done.copyWith({.isScanning = true}));
    EXPECT_FALSE(page->scanningOverlay()->isVisible());
    delete page;
}

TEST_F(LibraryPageTest, ACancelledFolderDialogShowsNothing) {
    auto container = prefs_.container();
    LibraryPage* page = makePage(*container);
    // The start-up scan's own message is not the dialog's doing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !container->read(libraryProvider).isScanning(); }));
    drainEvents();
    clearSnacks();
    page->runAddAction(LibraryAddAction::folder);
    QFileDialog* dialog = nullptr;
    // The dialog does not have to be there when runAddAction returns, so the test polls for it by
    // object name. The lambda stores the pointer that the lines below use.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        dialog = window_.findChild<QFileDialog*>(QStringLiteral("musicFolderDialog"));
        return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose a music folder"));
    dialog->reject();
    drainEvents();
    EXPECT_EQ(snack(), nullptr) << (snack() ? snack()->text().toStdString() : std::string());
    // Besides staying silent, a cancelled dialog must leave the list of music folders as it was,
    // here empty.
    EXPECT_TRUE(container->read(desktopMusicFoldersProvider).isEmpty());
    delete page;
}

TEST_F(LibraryPageTest, TheOrderSheetKeepsTheShownSectionAndCancelChangesNothing) {
    auto container = prefs_.container();
    LibraryPage* page = makePage(*container);
    ASSERT_EQ(page->shownSection(), LibrarySection::albums);

    page->openSectionOrderEditor();
    drainEvents();
    auto* sheet = newestShownChild<LibrarySectionOrderSheet>(window_);
    ASSERT_NE(sheet, nullptr);
    // Row 0 goes to place 5 and the other five move up by one, so Cloud becomes the first row.
    sheet->list()->moveRow(0, 5);  // Albums below Playlists
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("sectionOrderDone")), Qt::LeftButton);
    // The click only starts the change; the tabs follow once the new order has reached the page,
    // so the test waits for Albums at index 5.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->tabBar()->tabText(5) == QStringLiteral("Albums"); }));
    EXPECT_EQ(tabTexts(page->tabBar()),
              (QStringList{"Cloud", "Tracks", "Artists", "Folders", "Playlists", "Albums"}));
    // The page must follow the section and not the index. Albums moved from tab 0 to tab 5; a page
    // that kept index 0 would now show Cloud.
    EXPECT_EQ(page->shownSection(), LibrarySection::albums);
    EXPECT_EQ(page->tabBar()->currentIndex(), 5);
    EXPECT_EQ(container->read(librarySectionOrderProvider).constLast(), LibrarySection::albums);

    page->openSectionOrderEditor();
    drainEvents();
    sheet = newestShownChild<LibrarySectionOrderSheet>(window_);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->list()->order().constFirst(), LibrarySection::cloud);  // starts from the new order
    // If this move were applied, Tracks would be first. The checks after Cancel expect Cloud in
    // the first tab and in the provider, so the sheet must work on a copy until Done is pressed.
    sheet->list()->moveRow(0, 1);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("sectionOrderCancel")), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(page->tabBar()->tabText(0), QStringLiteral("Cloud"));
    EXPECT_EQ(container->read(librarySectionOrderProvider).constFirst(), LibrarySection::cloud);
    delete page;
}

TEST_F(LibraryPageTest, TheChipNarrowsBelowSixHundredTwentyPixels) {
    auto container = prefs_.container();
    // The bar stands here without a page. As a local declared after the container it is destroyed
    // first, and a destroyed child removes itself from window_, so the window does not delete it a
    // second time.
    MusicFolderBar bar(container.get(), {}, &window_);
    // Qt delivers a resize event at once to a visible widget but postpones it for a hidden one.
    // The bar is shown first because the sizes are checked straight after each resize.
    bar.show();
    // 619 and 620 are the two sides of the limit: 620 itself already counts as wide.
    bar.resize(619, 60);
    EXPECT_TRUE(bar.isCompact());
    EXPECT_EQ(bar.chip()->maxWidth(), 150);
    bar.resize(620, 60);
    EXPECT_FALSE(bar.isCompact());
    EXPECT_EQ(bar.chip()->maxWidth(), 208);
    const QList<QAction*> entries = bar.addMenu()->actions();
    QStringList shown;
    // Separators have no text of their own here, so a dash stands for them and the comparison also
    // fixes how the entries are grouped.
    for (QAction* a : entries) shown << (a->isSeparator() ? QStringLiteral("—") : a->text());
    EXPECT_EQ(shown, (QStringList{"Files", "Folder", "Create playlist", "—", "Internet radio catalogs", "Radio link", "—",
                                  "Clear all"}));
}

TEST_F(LibraryPageTest, TheSourcesSheetListsSourcesAndGroupsHiddenTracks) {
    auto container = prefs_.container();
    QMap<QString, QString> hidden;
    // The map goes from track path to album name. The three names differ only in outer spaces and
    // must fall into one row, "Blue (3)"; the track with an empty name gets a row of its own under
    // its file name. The heading counts tracks and not rows: 3 + 1 = 4.
    hidden.insert(QStringLiteral("/m/blue/1.flac"), QStringLiteral("Blue"));
    hidden.insert(QStringLiteral("/m/blue/2.flac"), QStringLiteral(" Blue"));
    hidden.insert(QStringLiteral("/m/blue/3.flac"), QStringLiteral("Blue "));
    hidden.insert(QStringLiteral("/m/loose/single.flac"), QString());
    container->notifier(hiddenTrackPathsProvider).set(hidden);
    // Nothing here waits for the sheet's task, since it is still open while the test works with
    // it. Draining the events is what gets the sheet on screen.
    startDetached(showMusicSourcesSheet(&window_, container.get()), "sheet");
    drainEvents();
    auto* sheet = newestShownChild<MusicSourcesSheet>(window_);
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->findChild<QLabel*>(QStringLiteral("musicSourcesNothing")), nullptr);
    // With no source in the list there is nothing to clear, so the button must not exist at all.
    EXPECT_EQ(sheet->findChild<QPushButton*>(QStringLiteral("musicSourcesClearAll")), nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("hiddenTracksHeading"))->text(), QStringLiteral("Hidden tracks (4)"));
    const auto albums = sheet->findChildren<QWidget*>(QStringLiteral("hiddenAlbumRow"));
    ASSERT_EQ(albums.size(), 1);
    EXPECT_EQ(albums[0]->findChild<QLabel*>(QStringLiteral("sourceRowText"))->text(), QStringLiteral("Blue (3)"));
    const auto singles = sheet->findChildren<QWidget*>(QStringLiteral("hiddenTrackRow"));
    ASSERT_EQ(singles.size(), 1);
    EXPECT_EQ(singles[0]->findChild<QLabel*>(QStringLiteral("sourceRowText"))->text(), QStringLiteral("single.flac"));

    // With a source the clear button shows; Cancel keeps everything.
    container->notifier(desktopMusicFoldersProvider).set({home_.path("Music")});
    drainEvents();
    // The sheet is looked up again after the change, so the checks do not depend on the earlier
    // pointer still being the one on screen.
    sheet = newestShownChild<MusicSourcesSheet>(window_);
    auto* clear = sheet->findChild<QPushButton*>(QStringLiteral("musicSourcesClearAll"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(sheet->findChildren<QWidget*>(QStringLiteral("sourceFolderRow")).size(), 1);
    QTest::mouseClick(clear, Qt::LeftButton);
    drainEvents();
    auto* dialog = window_.findChild<QWidget*>(QStringLiteral("clearLibraryDialog"));
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dialogCancel")), Qt::LeftButton);
    drainEvents();
    // Cancel has to leave the folder in the provider and also keep the sheet open behind the
    // dialog.
    EXPECT_EQ(container->read(desktopMusicFoldersProvider).size(), 1);
    EXPECT_NE(newestShownChild<MusicSourcesSheet>(window_), nullptr);
}

// Adds nothing to the base fixture; it gives the About page tests a suite name of their own with
// the same window and message helpers.
class AboutPageTest : public LibraryPageTest {};

TEST_F(AboutPageTest, SevenQuickClicksOpenTheRelayPageWithHintsOnTheWay) {
    // The page reads this variable through the clock option, so time moves only where the loop
    // advances it and the speed of the machine does not matter.
    auto now = SecretDoor::TimePoint{} + 1h;
    int opened = 0;
    AboutPage::Options options;
    options.clock = [&now] { return now; };
    options.relayPage = [&opened] {
        ++opened;
        return new QWidget;
    };
    auto* page = new AboutPage(false, options, &window_);
    page->show();
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("aboutBack")), nullptr);
    QStringList hints;
    for (int i = 0; i < 7; ++i) {
        // Clearing before each click ties the text read afterwards to that click; an older hint
        // would otherwise be read again.
        clearSnacks();
        QTest::mouseClick(page->logo(), Qt::LeftButton);
        hints << (snack() ? snack()->text() : QString());
        // Seven clicks 1.9 seconds apart span 11.4 seconds from first to last and still count as
        // one run, so the time limit applies to the pause between clicks and not to the whole run.
        now += 1900ms;
    }
    // The hints start at the fifth click, where 7 - 5 = 2 are left, then 7 - 6 = 1. The seventh
    // opens the page and gives no hint.
    EXPECT_EQ(hints, (QStringList{"", "", "", "", "2 more", "1 more", ""}));
    EXPECT_EQ(opened, 1);
    // The relay page is created without a parent, so window_ does not delete it. It is found as a
    // visible top-level widget other than window_ and removed here.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top != &window_ && !top->parent()) top->deleteLater();
    }
    delete page;
}

TEST_F(AboutPageTest, ShowsOnlyTheLinksItHasAndSaysWhenOneCannotOpen) {
    AboutPage::Options options;
    // The second entry has an empty address, and its button must not be made at all.
    options.links = {{AboutLinkKind::site, QStringLiteral("https://www.example.org/player")},
                     {AboutLinkKind::telegram, QString()},
                     {AboutLinkKind::forum, QStringLiteral("https://forum.example.org/t/1")}};
    QList<QUrl> asked;
    bool answer = true;
    // Stands in for the system's link opener: it records the address and returns whatever answer
    // holds at that moment, so the test can switch to failure after the page is built.
    options.openUrl = [&](const QUrl& url) {
        asked << url;
        return answer;
    };
    auto* page = new AboutPage(true, options, &window_);
    page->show();
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("aboutBack")), nullptr);
    auto* site = page->findChild<QPushButton*>(QStringLiteral("aboutLink_site"));
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->text(), QStringLiteral("example.org"));
    EXPECT_EQ(site->accessibleName(), QStringLiteral("Open the official TORVELINA AUDIO website"));
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(site);
    ASSERT_NE(announced, nullptr);
    // The widget is a push button, but assistive technology has to hear of a link, so the role is
    // checked through the accessibility interface.
    EXPECT_EQ(announced->role(), QAccessible::Link);
    EXPECT_EQ(announced->text(QAccessible::Name), site->accessibleName());
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("aboutLink_telegram")), nullptr);
    clearSnacks();
    QTest::mouseClick(site, Qt::LeftButton);
    EXPECT_EQ(asked, QList<QUrl>{QUrl(QStringLiteral("https://www.example.org/player"))});
    EXPECT_EQ(snack(), nullptr);
    answer = false;
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("aboutLink_forum")), Qt::LeftButton);
    ASSERT_NE(snack(), nullptr);
    EXPECT_EQ(snack()->text(), QStringLiteral("Couldn't open the link"));
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("aboutLicences"))->text().contains(QStringLiteral("FFmpeg")));
    delete page;
}

}  // namespace
}  // namespace torvelina::library
