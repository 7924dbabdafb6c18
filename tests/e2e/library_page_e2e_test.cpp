// A new user builds the library from the window: Library → Add → Folder picks a folder of three
// songs in the chooser, the first scan's veil shows and the count follows; the sources sheet
// lists the folder and clears it after the question; a new section order survives a restart;
// seven quick clicks on the About page's logo open the relay page, and a community button hands
// its address to the system's URL opener.

#include "app/core/navigation/navigation_stack.h"
#include "app/features/library/presentation/pages/about_page.h"
#include "app/features/library/presentation/pages/library_page.h"
#include "app/features/library/presentation/pages/library_section_order_sheet.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/library/presentation/widgets/music_folder_bar.h"
#include "app/features/library/presentation/widgets/library_section_frame.h"
#include "app/features/library/presentation/widgets/music_sources_sheet.h"
#include "app/shared/widgets/snack_bar.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"
#include "e2e/support/url_catcher.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// Drives the library and About pages through the program running inside the test process, on the
// home that the fixture gives each test. A test points the process at that home, starts the
// program, clicks widgets found by object name and then polls, because sheets, dialogs and scans
// show up some turns of the event loop later. What happened is read back both from the widgets and
// from the providers in the program's container. Pictures of the window are saved on the way, and
// each one leaves the window at its size for the steps after it.
class LibraryPageEndToEndTest : public EndToEndTest {
protected:
    // Writes three seconds of a sine tone, titled after its pitch, so 330 gives "Tone 330". The
    // helper returns void because ASSERT macros need that.
    void makeSong(const QString& path, int hz) const {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-y", "-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:duration=3").arg(hz),
                      "-metadata", QStringLiteral("title=Tone %1").arg(hz), path});
        // This is false on a timeout and also when ffmpeg could not be started at all.
        ASSERT_TRUE(ffmpeg.waitForFinished(60000));
        // An ffmpeg that ended with an error has still finished, so its exit code is checked on
        // its own; "-v error" keeps the printed output down to the errors.
        ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    }
    static void click(QWidget* widget) {
        // Callers pass the result of a lookup straight in, so a wrong object name ends here as a
        // failed check and not as a crash on rect().
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // Gives an empty text when no snack bar is visible, so callers can compare the result without
    // checking for a bar first.
    static QString shownSnack(InProcessProgram& program) {
        QString text;
        for (SnackBar* s : program.window().findChildren<SnackBar*>()) {
            if (s->isVisible()) text = s->text();
        }
        return text;
    }
    static void shoot(InProcessProgram& program, QSize size, const QString& name) {
        program.window().resize(size);
        // The condition never comes true, so the wait lasts its full 400 ms and the resized window
        // has time to lay itself out and paint.
        InProcessProgram::waitUntil([] { return false; }, 400ms);
        const QImage image = program.screenshot();
        EXPECT_TRUE(image.save(screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
};

TEST_F(LibraryPageEndToEndTest, AFolderPickedInTheWindowBuildsTheLibraryAndItsSourcesClearIt) {
    // The library is expected to be empty until this folder is picked, so the songs lie in the
    // work folder.
    const QString picked = home.workDir() + QStringLiteral("/Picked");
    ASSERT_TRUE(QDir().mkpath(picked));
    makeSong(picked + QStringLiteral("/one.flac"), 330);
    makeSong(picked + QStringLiteral("/two.flac"), 440);
    makeSong(picked + QStringLiteral("/three.flac"), 550);

    // Has to come before start(), which reads the home's data.
    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    ProviderContainer& c = program.container();
    // A scan belonging to the start itself must be over first; otherwise the veil and the count
    // seen later could come from it and not from the picked folder.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !c.read(library::libraryProvider).isScanning(); }, 30s));

    click(program.find(QStringLiteral("navButton_library")));
    auto* page = program.find<library::LibraryPage>(QStringLiteral("page_library"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->isVisible(); }));
    EXPECT_EQ(page->shownSection(), library::LibrarySection::albums);
    // Searched from the albums frame, so that an empty view in another section cannot satisfy the
    // check.
    EXPECT_TRUE(page->sectionFrame(library::LibrarySection::albums)
                    ->findChild<QWidget*>(QStringLiteral("libraryEmptyView"))
                    ->isVisible());
    shoot(program, {1920, 1080}, QStringLiteral("library_empty_1920x1080"));

    // Add → Folder, through the chooser.
    auto* menu = page->findChild<QMenu*>(QStringLiteral("libraryAddMenu"));
    ASSERT_NE(menu, nullptr);
    auto* folderEntry = menu->findChild<QAction*>(QStringLiteral("libraryAdd_folder"));
    ASSERT_NE(folderEntry, nullptr);
    // Triggering the action emits the same signal as choosing the entry, without a popup menu
    // having to be open.
    folderEntry->trigger();
    QFileDialog* dialog = nullptr;
    // The lookup is repeated on each turn and leaves its result in `dialog`, which the steps below
    // then use.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        dialog = program.window().findChild<QFileDialog*>(QStringLiteral("musicFolderDialog"));
        return dialog && dialog->isVisible();
    }));
    // The veil is looked for on every turn of the loop while the scan runs.
    bool veilSeen = false;
    QTimer watch;
    // Once true the flag stays true, so a veil that has gone again by the end of the scan still
    // counts as seen.
    QObject::connect(&watch, &QTimer::timeout, [&] { veilSeen = veilSeen || page->scanningOverlay()->isVisible(); });
    // Runs before the dialog is accepted: three short songs can be scanned quickly, and a watch
    // started afterwards might miss the veil.
    watch.start(1);
    dialog->setDirectory(picked);
    dialog->selectFile(picked);
    // accept() is protected in QFileDialog but public in QDialog, hence the cast; the call is
    // virtual, so QFileDialog's version is the one that runs.
    static_cast<QDialog*>(dialog)->accept();  // the file dialog's own check of the choice runs
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return shownSnack(program) == QStringLiteral("Tracks found: 3"); }, 60s))
        << shownSnack(program).toStdString();
    watch.stop();
    EXPECT_TRUE(veilSeen);
    const QStringList folders = c.read(library::desktopMusicFoldersProvider);
    ASSERT_EQ(folders.size(), 1);
    // Kept as a copy, because the folder list is emptied later while this text is still needed for
    // the summary and the sheet's row.
    const QString stored = folders.constFirst();
    // Canonical paths are compared, since the same folder may be spelled differently, for instance
    // through a symbolic link.
    EXPECT_EQ(QFileInfo(stored).canonicalFilePath(), QFileInfo(picked).canonicalFilePath());
    EXPECT_EQ(c.read(library::libraryProvider).tracks().size(), 3);
    EXPECT_EQ(page->folderBar()->summaryText(), stored);
    shoot(program, {1920, 1080}, QStringLiteral("library_page_1920x1080"));
    shoot(program, {1000, 700}, QStringLiteral("library_page_1000x700"));

    // The sources sheet lists the folder; Clear, then confirming, empties the library.
    click(page->findChild<QWidget*>(QStringLiteral("musicSourcesSummary")));
    library::MusicSourcesSheet* sheet = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        sheet = program.window().findChild<library::MusicSourcesSheet*>();
        return sheet && sheet->isVisible();
    }));
    const auto rows = sheet->findChildren<QWidget*>(QStringLiteral("sourceFolderRow"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->findChild<QLabel*>(QStringLiteral("sourceRowText"))->text(), stored);
    shoot(program, {1000, 700}, QStringLiteral("library_sources_sheet_1000x700"));
    click(sheet->findChild<QPushButton*>(QStringLiteral("musicSourcesClearAll")));
    QWidget* question = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        question = program.window().findChild<QWidget*>(QStringLiteral("clearLibraryDialog"));
        return question && question->isVisible();
    }));
    click(question->findChild<QPushButton*>(QStringLiteral("dialogConfirm")));
    // All three must hold on the same turn: no scan running, no tracks left and no folder left.
    // Empty tracks alone would not show that the folder was forgotten too.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        const auto& state = c.read(library::libraryProvider);
        return !state.isScanning() && state.tracks().isEmpty() && c.read(library::desktopMusicFoldersProvider).isEmpty();
    }, 30s));
    // The sheet is looked up again because the old pointer may no longer be valid once it has
    // closed. A sheet that is gone and one that is merely hidden both count as closed.
    EXPECT_TRUE(InProcessProgram::waitUntil([&] {
        auto* open = program.window().findChild<library::MusicSourcesSheet*>();
        return !open || !open->isVisible();
    }));
}

// Both runs share one home. The inner block ends the first program before the second starts, so
// the order can reach the second only through what was saved.
TEST_F(LibraryPageEndToEndTest, ANewSectionOrderOpensItsFirstTabAfterARestart) {
    pointThisProcessAtTheHome();
    {
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        click(program.find(QStringLiteral("navButton_library")));
        auto* page = program.find<library::LibraryPage>(QStringLiteral("page_library"));
        ASSERT_NE(page, nullptr);
        click(page->findChild<QWidget*>(QStringLiteral("librarySectionOrderButton")));
        library::LibrarySectionOrderSheet* sheet = nullptr;
        ASSERT_TRUE(InProcessProgram::waitUntil([&] {
            sheet = program.window().findChild<library::LibrarySectionOrderSheet*>();
            return sheet && sheet->isVisible();
        }));
        shoot(program, {1000, 700}, QStringLiteral("library_section_order_1000x700"));
        // Rows count from 0, so this takes the fifth row to the top and moves the four above it
        // down by one.
        sheet->list()->moveRow(4, 0);  // Folders first
        click(sheet->findChild<QPushButton*>(QStringLiteral("sectionOrderDone")));
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->tabBar()->tabText(0) == QStringLiteral("Folders"); }));
        // The new order moves the tabs but not the user: albums stays open although it is no
        // longer first. Only the next start opens the first tab.
        EXPECT_EQ(page->shownSection(), library::LibrarySection::albums);
    }
    InProcessProgram again;
    ASSERT_TRUE(again.start()) << again.startError().toStdString();
    click(again.find(QStringLiteral("navButton_library")));
    auto* page = again.find<library::LibraryPage>(QStringLiteral("page_library"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->tabBar()->tabText(0), QStringLiteral("Folders"));
    EXPECT_EQ(page->shownSection(), library::LibrarySection::folders);
}

TEST_F(LibraryPageEndToEndTest, SevenQuickClicksOnTheAboutLogoOpenTheRelayPage) {
    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    click(program.find(QStringLiteral("navButton_about")));
    auto* about = program.find<library::AboutPage>(QStringLiteral("page_about"));
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return about->isVisible(); }));
    EXPECT_EQ(about->findChild<QWidget*>(QStringLiteral("aboutBack")), nullptr);
    // This build has no community addresses: no link buttons, but the version and the licences.
    EXPECT_TRUE(about->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^aboutLink_"))).isEmpty());
    // Only the beginning is compared, so the check holds whatever version number follows.
    EXPECT_TRUE(about->findChild<QLabel*>(QStringLiteral("aboutVersion"))->text().startsWith(QStringLiteral("Version ")));
    shoot(program, {1920, 1080}, QStringLiteral("about_page_1920x1080"));
    // Taken last on purpose: the layout checks below measure the page at the size this leaves
    // behind.
    shoot(program, {1000, 700}, QStringLiteral("about_page_1000x700"));
    // At the first window size nothing in the column overlaps, and every text has the height its lines need.
    QLayout* column = about->findChild<QWidget*>(QStringLiteral("aboutColumn"))->layout();
    QWidget* above = nullptr;
    for (int i = 0; i < column->count(); ++i) {
        QWidget* item = column->itemAt(i)->widget();
        // Spacers and nested layouts have no widget, and hidden widgets take no room, so neither
        // is compared with its neighbours.
        if (!item || item->isHidden()) continue;
        if (above) {
            // bottom() is the last pixel row inside a widget: one with top 0 and height 20 ends at
            // 19, and the next may start at 20.
            EXPECT_LE(above->geometry().bottom(), item->geometry().top()) << i;
        }
        if (auto* text = qobject_cast<QLabel*>(item)) {
            // A wrapped text needs more height the narrower it is, so the needed height is asked
            // for at the width the label really got.
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << i;
        }
        above = item;
    }
    // There is no wait between the clicks, so they count as quick ones.
    for (int i = 0; i < 7; ++i) click(about->logo());
    QWidget* relay = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        relay = program.window().findChild<QWidget*>(QStringLiteral("radioRelayPage"));
        return relay && relay->isVisible();
    }));

    // This build has no addresses, so a page with one is pushed the way the window pushes pages;
    // its button goes through the system's opener, which hands the address to the test's handler.
    UrlCatcher catcher;
    // From here on openUrl() hands addresses of this scheme to the catcher's "open" slot and
    // starts no outside program.
    QDesktopServices::setUrlHandler(QStringLiteral("torvelina-e2e"), &catcher, "open");
    library::AboutPage::Options options;
    options.links = {{library::AboutLinkKind::forum, QStringLiteral("torvelina-e2e://forum/thread/1")}};
    auto* withLink = new library::AboutPage(false, options);
    NavigationStack::of(about)->push(withLink);
    QPushButton* forum = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        forum = withLink->findChild<QPushButton*>(QStringLiteral("aboutLink_forum"));
        return forum && forum->isVisible();
    }));
    click(forum);
    // The registration is global to the process and points at a local object, so it is taken back
    // before the catcher goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("torvelina-e2e"));
    // Comparing the whole list shows that the address arrived unchanged and exactly once.
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("torvelina-e2e://forum/thread/1"))});
    EXPECT_NE(shownSnack(program), QStringLiteral("Couldn't open the link"));
}

}  // namespace
}  // namespace torvelina::e2e
