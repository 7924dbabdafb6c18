// A shared cloud album reached from Library → Cloud in the running program: a link to a loopback
// stand-in of the Yandex Disk interface is pasted, named and kept on the shelf; the album's
// folders and songs are listed, its manifest names the songs and its cover is fetched; the second
// song, tapped, is heard with the rest queued in the manifest's order. After a restart the link
// is still on the shelf, the settings screen's cloud button leads to it, and with the stand-in
// gone the folder shows the network failure while the program stays usable.

#include "app/features/cloud/presentation/pages/cloud_folder_list_model.h"
#include "app/features/cloud/presentation/pages/cloud_folder_page.h"
#include "app/features/cloud/presentation/providers/cloud_shelf_provider.h"
#include "app/features/cloud/presentation/widgets/cloud_shape_button.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/library/presentation/pages/cloud_tab.h"
#include "app/features/library/presentation/pages/library_page.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/settings/presentation/pages/settings_page.h"
#include "app/shared/widgets/icon_button.h"
#include "e2e/support/cloud_stand_in_test.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"
#include "support/https_stand_in.h"
#include "support/test_bytes.h"
#include "support/yandex_folder_stand_in.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;
using testing_support::StandInCloudEntry;
using testing_support::StandInRequest;
using testing_support::YandexFolderStandIn;

// The shelf must keep this exact string: it is pasted into the address dialog and later compared
// with the stored entry's url.
const QString kLink = QStringLiteral("https://disk.yandex.ru/d/SharedAlbum");

// Each test fills the folders first and only then starts the program. The answers come from
// memory, through a callback that looks into `folders` at every request.
class CloudShelfEndToEndTest : public CloudStandInTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body. The check has to
        // come before the next line, which dereferences the pointer.
        ASSERT_NE(sharedServer, nullptr);
        folders = std::make_unique<YandexFolderStandIn>(*sharedServer);
        // The callback captures `this` and reads `folders` when a request comes, not now, so
        // `folders` must be set before the program can ask for anything.
        pointTheProgramAtTheStandIn([this](const StandInRequest& request) { return folders->answer(request); });
    }

    // Two songs (the first nearly silent, the second loud), a manifest naming them, a cover and a
    // sub-folder.
    void makeAlbum() {
        // A steady 330 Hz tone with amplitude 0.005, about -46 dB below full scale (20·log10
        // 0.005). It is too quiet to pass the -20 dB threshold of the listening check, so hearing
        // this song by mistake fails the test.
        const QString quiet = chirpFile(QStringLiteral("01 first.flac"),
                                        {.startHz = 330.0, .slopeHzPerSecond = 0.0, .amplitude = 0.005, .seconds = 6.0});
        // Amplitude 0.25 is about -12 dB, well above the -20 dB threshold. Keep the two amplitudes
        // on either side of that threshold, or the check no longer tells the songs apart.
        const QString loud = chirpFile(QStringLiteral("02 second.flac"),
                                       {.startHz = 550.0, .slopeHzPerSecond = 0.0, .amplitude = 0.25, .seconds = 6.0});
        // The titles differ from the file names on purpose: "Evening Theme" in the player can only
        // have come from this manifest. Each "file" value must match an entry's name in the root
        // folder below.
        const QByteArray manifest =
            R"({"schema":"torvelina.album","release":{"title":"Stand-in Album","albumArtist":"Loopback"},)"
            R"("artwork":{"file":"cover.png"},"tracks":[{"file":"01 first.flac","title":"Morning Theme","number":1},)"
            R"({"file":"02 second.flac","title":"Evening Theme","number":2}]})";
        YandexFolderStandIn::Folder& root = folders->folder("");
        root.name = QStringLiteral("Shared Album");
        // Five entries, of which the page is expected to show three: the cover and the manifest
        // are read by the page but get no row. The order here also gives the rows the test taps: 0
        // is Extras, 2 is the second song.
        root.entries = {{QStringLiteral("Extras"), true},
                        {QStringLiteral("01 first.flac"), false, testing_support::fileContents(quiet)},
                        {QStringLiteral("02 second.flac"), false, testing_support::fileContents(loud)},
                        {QStringLiteral("cover.png"), false, testing_support::pngBytes(QSize(96, 96), QColor(30, 120, 200))},
                        {QStringLiteral("torvelina_album.json"), false, manifest}};
        // The bonus song reuses the quiet file's bytes, so this must run before the file is
        // removed. It lies in the sub-folder and is not part of the expected song count of 2.
        folders->folder("/Extras") = {QStringLiteral("Extras"), {{QStringLiteral("bonus.flac"), false, testing_support::fileContents(quiet)}}};
        QFile::remove(quiet);
        QFile::remove(loud);
    }

    // Returns void because the ASSERT macros need it. A null widget records a fatal failure but
    // returns only from this helper; the calling test goes on to its next line.
    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        widget->window()->activateWindow();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Library → Cloud, as a user gets there.
    static library::CloudTab* openCloudTab(InProcessProgram& program) {
        // Every step that fails gives null instead of asserting, so the caller has to check the
        // result.
        QWidget* nav = program.find(QStringLiteral("navButton_library"));
        if (!nav) return nullptr;
        QTest::mouseClick(nav, Qt::LeftButton, {}, nav->rect().center());
        auto* page = program.find<library::LibraryPage>(QStringLiteral("page_library"));
        if (!page || !InProcessProgram::waitUntil([&] { return page->isVisible(); })) return nullptr;
        QTabBar* tabs = page->tabBar();
        // The tab is found by its label, so its position may change but its text may not. Without
        // a match nothing is clicked, and the wait below decides the result.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Cloud"))
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        if (!InProcessProgram::waitUntil([&] { return page->cloudTab() && page->cloudTab()->isVisible(); })) return nullptr;
        return page->cloudTab();
    }

    // Types into the dialog's field and confirms with Enter.
    static bool answerDialog(InProcessProgram& program, const QString& dialog, const std::optional<QString>& text) {
        QLineEdit* field = nullptr;
        // Dialog and field are looked up again on each poll, since the dialog may not exist yet
        // when the wait begins. `field` keeps the last lookup, so after a successful wait it is
        // the visible one.
        if (!InProcessProgram::waitUntil([&] {
                QWidget* shown = program.find(dialog);
                field = shown ? shown->findChild<QLineEdit*>(QStringLiteral("dialogField")) : nullptr;
                return field && field->isVisible();
            }))
            return false;
        // No text leaves what the dialog offers untouched, so Enter accepts it. An empty string is
        // different: it would clear the field.
        if (text) field->setText(*text);
        QTest::keyClick(field, Qt::Key_Return);
        return true;
    }

    static cloud::CloudFolderPage* openFirstEntry(library::CloudTab* tab) {
        QListWidget* list = tab->shelfList();
        // Without this check, item(0) would be null on an empty list and there would be no row to
        // click.
        if (list->count() < 1) return nullptr;
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center() - QPoint(60, 0));
        // The result of the wait is not needed: on a timeout openedPage() is still null, and that
        // is what the caller gets and checks.
        InProcessProgram::waitUntil([&] { return tab->openedPage() != nullptr; });
        return tab->openedPage();
    }

    std::unique_ptr<YandexFolderStandIn> folders;
};

// Two runs of the program share one test: the first fills the shelf, the second must find it
// again. The inner block ends the first program before the second is started, so what the second
// shows was read back from storage.
TEST_F(CloudShelfEndToEndTest, APastedLinkIsKeptBrowsedAndPlayedAndSurvivesARestart) {
    makeAlbum();
    {
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        program.window().resize(1920, 1080);
        library::CloudTab* tab = openCloudTab(program);
        ASSERT_NE(tab, nullptr);
        click(tab->findChild<QPushButton*>(QStringLiteral("cloudShelfAdd")));
        ASSERT_TRUE(answerDialog(program, QStringLiteral("cloudAddressDialog"), kLink));
        // The name offered is the folder's own.
        QLineEdit* nameField = nullptr;
        ASSERT_TRUE(InProcessProgram::waitUntil([&] {
            QWidget* dialog = program.find(QStringLiteral("cloudNameDialog"));
            nameField = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("dialogField")) : nullptr;
            return nameField && nameField->isVisible();
        }, 15s));
        EXPECT_EQ(nameField->text(), QStringLiteral("Shared Album"));
        ASSERT_TRUE(answerDialog(program, QStringLiteral("cloudNameDialog"), std::nullopt));
        // Reads the provider anew on every call, so the polls below see each new state. The
        // explicit return type hands back a reference; plain deduction would copy the list.
        const auto& shelf = [&]() -> const QList<cloud::CloudShelfEntry>& { return program.container().read(cloud::cloudShelfProvider); };
        // The size is tested first because [0] on an empty list is out of range. The count of 2
        // covers the root folder's songs only.
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return shelf().size() == 1 && shelf()[0].lastSongCount == 2; }));
        EXPECT_EQ(shelf()[0].url, kLink);
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return tab->shelfList()->count() >= 1 && tab->shelfList()->isVisible(); }));

        cloud::CloudFolderPage* page = openFirstEntry(tab);
        ASSERT_NE(page, nullptr);
        // The spy is set up before the wait for the list, because the page may settle during that
        // wait and the signal would otherwise be missed.
        QSignalSpy settled(page, &cloud::CloudFolderPage::presentationSettled);
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->body() == cloud::CloudFolderPage::Body::list; }, 15s));
        ASSERT_EQ(page->model()->rowCount(), 3) << "the sub-folder, then the two songs";
        EXPECT_EQ(page->model()->index(0).data().toString(), QStringLiteral("Extras"));
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("cloudFolderTitle"))->toolTip(), QStringLiteral("Shared Album"));
        // wait() only notices signals emitted after it is called, so one that has already been
        // recorded must be accepted first.
        ASSERT_TRUE(settled.count() > 0 || settled.wait(15000));
        ASSERT_TRUE(page->manifest().has_value());
        // Fatal, since the next line dereferences the optional; the same holds for the current
        // track further down.
        ASSERT_TRUE(page->cover().has_value());
        EXPECT_FALSE(page->cover()->startsWith(QLatin1String("http"))) << "the cover is kept as a local file";

        // Drops what was captured before the tap, so the listening check below judges only sound
        // made after it.
        device.clear();
        QListView* list = page->listView();
        // Row 2 is the second song, after the folder and the first song. Tapping the later one
        // shows that the whole folder is queued and not just the songs from the tapped one on.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(page->model()->index(2)).center());
        const auto& player = [&]() -> const playback::PlayerState& { return program.container().read(playback::playerProvider); };
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return player().playlist().size() == 2 && player().currentTrack(); }, 15s));
        EXPECT_EQ(player().currentTrack()->title, QStringLiteral("Evening Theme"));
        EXPECT_EQ(player().playlist()[0].title, QStringLiteral("Morning Theme"));
        EXPECT_EQ(player().playlist()[1].title, QStringLiteral("Evening Theme"));
        EXPECT_EQ(player().currentTrack()->album, QStringLiteral("Stand-in Album"));
        // Heard: the loud second song, not the nearly silent first.
        EXPECT_TRUE(heardInProcess(std::size_t(kRate), 60s, -20.0)) << "the second song is not heard";
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return page->model()->index(2).data(cloud::CloudFolderListModel::CurrentRole).toBool(); }));
        program.window().resize(1920, 1080);
        // The condition never holds, so this simply lets the program run for 400 ms before the
        // picture is taken. The false result is expected and not checked.
        InProcessProgram::waitUntil([] { return false; }, 400ms);
        EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/cloud_folder_page_1920x1080.png")));

        // Back walks into and out of the sub-folder, then closes the page: the page's button, then
        // the window's back press (Escape, the mouse's back button), one step each.
        const auto intoExtras = [&] {
            // way() has one step at the album's root and two inside Extras. Waiting for the list
            // body as well makes sure the sub-folder has loaded before the next back press.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(page->model()->index(0)).center());
            return InProcessProgram::waitUntil(
                [&] { return page->way().size() == 2 && page->body() == cloud::CloudFolderPage::Body::list; },
                15s);
        };
        ASSERT_TRUE(intoExtras());
        click(page->findChild<QWidget*>(QStringLiteral("cloudFolderBack")));
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return page->way().size() == 1 && page->body() == cloud::CloudFolderPage::Body::list; }));
        ASSERT_TRUE(intoExtras());
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Escape);
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return page->way().size() == 1 && page->body() == cloud::CloudFolderPage::Body::list; }));
        // The page must still be open at the root: a press that walked out of the folder and also
        // closed the page would pass the check above.
        EXPECT_NE(tab->openedPage(), nullptr) << "one press walks one step";
        // Now at the root, the same kind of press has no folder left to leave and closes the page.
        // `page` is not used after this.
        QTest::mouseClick(list->viewport(), Qt::BackButton, {}, QPoint(20, 20));
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return tab->openedPage() == nullptr && tab->shelfList()->isVisible(); }));
    }

    // Started anew: the link is on the shelf; the settings screen's cloud button leads to it.
    InProcessProgram again;
    ASSERT_TRUE(again.start()) << again.startError().toStdString();
    again.window().resize(1920, 1080);
    auto* shell = again.find<ShellPage>(QStringLiteral("windowsShellPage"));
    ASSERT_NE(shell, nullptr);
    shell->navigationPane()->settingsButton()->click();
    SettingsPage* settings = nullptr;
    // The assignment inside the condition is intended: it stores the page for the steps below and
    // tests it for null before asking whether it is visible.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        return (settings = again.find<SettingsPage>(QStringLiteral("page_settings"))) && settings->isVisible();
    }));
    InProcessProgram::waitUntil([] { return false; }, 400ms);
    EXPECT_TRUE(again.screenshot().save(screenshotDir() + QStringLiteral("/settings_cloud_button_1920x1080.png")));
    click(settings->cloudButton());
    library::LibraryPage* library = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        library = again.find<library::LibraryPage>(QStringLiteral("page_library"));
        return library && library->isVisible() && library->shownSection() == library::LibrarySection::cloud &&
               library->cloudTab() && library->cloudTab()->isVisible();
    }));
    library::CloudTab* tab = library->cloudTab();
    ASSERT_EQ(tab->shelfList()->count(), 2) << "the entry and the closing band";
    // value(0) gives a default entry when the shelf is empty, so the comparison fails cleanly
    // instead of reading out of range.
    EXPECT_EQ(again.container().read(cloud::cloudShelfProvider).value(0).name, QStringLiteral("Shared Album"));

    // With the stand-in gone, the folder says the cloud cannot be reached; the program goes on.
    delete sharedServer;
    // SetUp checks this pointer, so it must not keep pointing at the deleted server.
    sharedServer = nullptr;
    // The page is expected to open even though nothing answers any more; the failure shows in its
    // body, not as a missing page.
    cloud::CloudFolderPage* page = openFirstEntry(tab);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->body() == cloud::CloudFolderPage::Body::failure; }, 20s));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("cloudFolderFailureText"))->text(),
              QStringLiteral("Could not reach the cloud. Check your connection"));
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("cloudFolderRetry"))->isVisible());
    InProcessProgram::waitUntil([] { return false; }, 400ms);
    EXPECT_TRUE(again.screenshot().save(screenshotDir() + QStringLiteral("/cloud_folder_failure_1920x1080.png")));
    click(page->findChild<QWidget*>(QStringLiteral("cloudFolderBack")));
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return tab->openedPage() == nullptr; }));
    shell->navigationPane()->settingsButton()->click();
    // `settings` is the widget found before the cloud button was pressed, so this relies on the
    // program keeping that page and showing it again.
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return settings->isVisible(); })) << "the program stays usable";
}

}  // namespace
}  // namespace torvelina::e2e
