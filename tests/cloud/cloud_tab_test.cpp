// The library's cloud tab over a loopback stand-in: adding a link (its song count, a name offered
// by the folder, the same link renamed in place), links refused or failing with their texts, a
// failed shelf write said as such, removing from the menu, and an entry opened and closed.

#include "app/core/network/cloud_folder_service.h"
#include "app/core/network/cloud_http_client.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/cloud/presentation/pages/cloud_folder_page.h"
#include "app/features/cloud/presentation/providers/cloud_shelf_provider.h"
#include "app/features/library/presentation/pages/cloud_tab.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/provider_container.h"
#include "support/https_stand_in.h"
#include "support/in_language.h"
#include "support/yandex_folder_stand_in.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using testing_support::HttpsStandIn;
using testing_support::StandInCloudEntry;
using testing_support::StandInRequest;
using testing_support::YandexFolderStandIn;

// Drives a real CloudTab in a shown window against a loopback server and judges it by the shelf
// held in the provider container, the visible widgets and the snack bar text. SetUp() builds the
// pieces in dependency order: the server, the client and hosts that reach it, the preferences
// behind the container, and last the tab that uses them all. addLink() plays the user through one
// or two dialogs, leaves the suggested name in `offered` and returns once the flow has ended, so
// the tests can then read shelf(). TearDown() takes the tab away before the container it points
// into.
class CloudTabTest : public torvelina::testing::InLanguage {
protected:
    void SetUp() override {
        InLanguage::SetUp();
        ASSERT_TRUE(server.listening());
        // The handler asks `folders` at each request, so a test can change the folder or the
        // failure status at any time and the next request sees it.
        server.setHandler([this](const StandInRequest& request) { return folders.answer(request); });
        client = CloudHttpClient::create(HttpsStandIn::caPem());
        hosts = CloudHosts::builtIn();
        hosts.yandexApi = server.authority();
        // The file name matters beyond this line: AFailedShelfWriteIsToldAndTheShelfStays puts a
        // folder at this same path to make the write fail.
        preferences = PreferencesStore::load(dir.filePath("prefs.json"), [] { return std::int64_t(0); });
        container = std::make_shared<ProviderContainer>(
            std::vector<Override>{sharedPreferencesProvider.overrideWithValue(preferences)});
        CloudTab::Services services;
        // A factory rather than a ready service: `client` and `hosts` are read through `this` when
        // it is called, so the fixture has to outlive the tab.
        services.folderService = [this] { return std::make_unique<CloudFolderService>(*client, hosts); };
        services.pageServices = [this] {
            auto page = cloud::cloudFolderPageServices(*client, hosts, dir.path(), cloud::CloudPlayServices{});
            // No song pictures: reads left running would outlive the case.
            page.pictures = nullptr;
            return page;
        };
        window.resize(900, 700);
        tab = new CloudTab(container.get(), [] { return true; }, services, &window);
        tab->resize(900, 700);
        window.show();
    }
    void TearDown() override {
        // The tab was given a raw pointer to the container, so it goes first. It is also a child
        // of `window`; deleting it here takes it off the window's child list, so the window does
        // not delete it a second time.
        delete tab;
        container.reset();
        InLanguage::TearDown();
    }

    // Reads the provider anew at each call, so a check after a flow sees the shelf as that flow
    // left it.
    const QList<cloud::CloudShelfEntry>& shelf() const { return container->read(cloud::cloudShelfProvider); }

    // Runs the add flow, answering the address dialog and then, when asked, the name dialog.
    void addLink(const QString& address, const std::optional<QString>& name = std::nullopt) {
        // The spy is set up before the flow starts, so that an end signalled early is still
        // counted.
        QSignalSpy ended(tab, &CloudTab::flowEnded);
        tab->addLink();
        answer(QStringLiteral("cloudAddressDialog"), address);
        // Stays null when the flow ends without asking for a name, as it does for a refused link.
        // The wait below stops at whichever comes first, the end of the flow or the name dialog.
        QWidget* named = nullptr;
        (void)QTest::qWaitFor([&] { return ended.count() > 0 || ((named = shownDialog("cloudNameDialog"))); }, 10000);
        if (named) {
            // Read before answering, while the field still holds the suggestion. Without a `name`
            // the same text is typed back, which accepts it.
            offered = named->findChild<QLineEdit*>("dialogField")->text();
            answer(QStringLiteral("cloudNameDialog"), name.value_or(offered));
        }
        // QSignalSpy::wait() only reports a signal emitted during the wait, so the count is
        // checked first for a flow that has already ended.
        ASSERT_TRUE(ended.count() > 0 || ended.wait(10000));
    }
    QWidget* shownDialog(const char* name) const {
        // A closed dialog can still be a child of the window, so visibility decides and not mere
        // presence. It finds widgets of any kind by object name, which the menu test uses for a
        // menu item.
        for (QWidget* w : window.findChildren<QWidget*>(QLatin1String(name)))
            if (w->isVisible()) return w;
        return nullptr;
    }
    void answer(const QString& dialog, const QString& text) {
        QWidget* shown = nullptr;
        // A failed ASSERT leaves only this helper; the calling test carries on and reports its own
        // failures after it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = shownDialog(dialog.toLatin1().constData())); }, 5000));
        auto* field = shown->findChild<QLineEdit*>("dialogField");
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
        (void)QTest::qWaitFor([&] { return !shown->isVisible(); }, 2000);
    }
    QString snack() const {
        QString text;
        // With several bars on screen the last one in the child list wins; with none the result is
        // an empty string.
        for (SnackBar* s : window.findChildren<SnackBar*>())
            if (s->isVisible()) text = s->text();
        return text;
    }

    HttpsStandIn server;
    // Takes `server` in its initialiser, so `server` has to be declared above it.
    YandexFolderStandIn folders{server};
    std::unique_ptr<CloudHttpClient> client;
    CloudHosts hosts;
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<ProviderContainer> container;
    QWidget window;
    CloudTab* tab = nullptr;
    // The text the name dialog opened with in the latest addLink() that reached it. A flow that
    // asks for no name leaves the old value, so a test that checks for "not asked" clears it
    // first.
    QString offered;
};

TEST_F(CloudTabTest, AnAddedLinkIsSavedWithItsSongCountAndAddedAgainIsRenamedInPlace) {
    EXPECT_TRUE(tab->findChild<QWidget*>("cloudShelfEmpty")->isVisible());
    folders.folder("").name = QStringLiteral("Friends' album");
    // Three sub-folders beside twelve songs: a count that took in the sub-folders would give 15,
    // not 12. They are added first so that cutting the list to three entries later leaves just
    // them.
    for (int i = 0; i < 3; ++i) folders.folder("").entries << StandInCloudEntry{QStringLiteral("Disc %1").arg(i), true};
    for (int i = 0; i < 12; ++i) folders.folder("").entries << StandInCloudEntry{QStringLiteral("%1.flac").arg(i), false, "x"};
    // The spaces around the link are deliberate; the saved address below has none.
    addLink(QStringLiteral(" https://disk.yandex.ru/d/One "));
    EXPECT_EQ(offered, QStringLiteral("Friends' album"));
    ASSERT_EQ(shelf().size(), 1);
    EXPECT_EQ(shelf()[0].url, QStringLiteral("https://disk.yandex.ru/d/One"));
    EXPECT_EQ(shelf()[0].lastSongCount, 12);
    // The list may take the place of the empty shelf a little after the flow ends, so it is waited
    // for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->shelfList()->isVisible(); }, 2000));
    EXPECT_EQ(tab->shelfList()->findChild<QLabel*>("cloudShelfRowCount")->text(), QStringLiteral("Songs last time: 12"));

    // A nameless folder of sub-folders only offers the link's host and keeps no count.
    folders.folder("").name.clear();
    folders.folder("").entries.resize(3);
    addLink(QStringLiteral("https://disk.yandex.ru/d/Two"));
    EXPECT_EQ(offered, QStringLiteral("disk.yandex.ru"));
    ASSERT_EQ(shelf().size(), 2);
    // The new link went in at the front, so index 1 is now the first link, and its count of 12 is
    // untouched.
    EXPECT_EQ(shelf()[1].lastSongCount, 12);

    // The same address as the first add: the shelf keeps two entries, and the new name lands at
    // index 1 without moving the entry to the front.
    addLink(QStringLiteral("https://disk.yandex.ru/d/One"), QStringLiteral("Renamed"));
    ASSERT_EQ(shelf().size(), 2);
    EXPECT_EQ(shelf()[1].name, QStringLiteral("Renamed")) << "renamed where it was";
}

TEST_F(CloudTabTest, RefusedAndFailingLinksSaveNothingAndSaySo) {
    struct Case {
        const char* what;
        QString link;
        int status;
        QString text;
    };
    // The first row is refused for its host, which belongs to none of the clouds named in its
    // text. The other two have a supported host and get their texts from the status the server
    // answers with.
    const std::vector<Case> cases{
        {"no reader", QStringLiteral("https://example.com/folder"), 0,
         QStringLiteral("The player opens folders from Yandex Disk, Google Drive, Mail Cloud and Beeline Cloud")},
        {"closed link", QStringLiteral("https://disk.yandex.ru/d/Gone"), 404,
         QStringLiteral("The link did not open: it was closed or has a typo")},
        {"busy", QStringLiteral("https://disk.yandex.ru/d/Busy"), 429, QStringLiteral("The cloud asks to wait. Try again in a minute")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folders.failWithStatus = c.status;
        // Left over from an earlier row, a name would look as if this row had asked for one.
        offered.clear();
        addLink(c.link);
        EXPECT_TRUE(offered.isEmpty()) << "no name is asked";
        EXPECT_TRUE(shelf().isEmpty());
        // The three texts differ, so a bar still showing from the row before cannot satisfy this
        // check.
        EXPECT_EQ(snack(), c.text);
    }
}

TEST_F(CloudTabTest, AFailedShelfWriteIsToldAndTheShelfStays) {
    folders.folder("").entries = {StandInCloudEntry{QStringLiteral("a.flac"), false, "x"}};
    // A folder stands where the preferences file would be written.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("prefs.json/blocked")));
    // The preferences were loaded in SetUp(), before the folder existed, so it is the write after
    // adding that meets the obstacle.
    addLink(QStringLiteral("https://disk.yandex.ru/d/One"));
    EXPECT_EQ(snack(), QStringLiteral("Could not save."));
    QDir(dir.filePath(QStringLiteral("prefs.json"))).removeRecursively();
}

TEST_F(CloudTabTest, AnEntryOpensInPlaceAndItsMenuRemovesIt) {
    folders.folder("") = {QStringLiteral("Album"), {StandInCloudEntry{QStringLiteral("a.flac"), false, "x"}}};
    addLink(QStringLiteral("https://disk.yandex.ru/d/One"));
    ASSERT_EQ(shelf().size(), 1);
    tab->openEntry(shelf()[0]);
    ASSERT_NE(tab->openedPage(), nullptr);
    // The page opens at once but its listing comes from the server, so the test waits until the
    // body has turned into the list before going back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->openedPage()->body() == cloud::CloudFolderPage::Body::list; }, 10000));
    QTest::mouseClick(tab->openedPage()->findChild<QWidget*>("cloudFolderBack"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->openedPage() == nullptr; }, 2000));

    // The spy inside addLink() ended with that call; removal reports its end through the same
    // signal and needs a spy of its own.
    QSignalSpy ended(tab, &CloudTab::flowEnded);
    tab->openMenu(shelf()[0], tab->mapToGlobal(QPoint(100, 100)));
    QWidget* remove = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (remove = shownDialog("cloudShelfRemove")); }, 5000));
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_TRUE(shelf().isEmpty());
    EXPECT_TRUE(tab->findChild<QWidget*>("cloudShelfEmpty")->isVisible());
}

}  // namespace
}  // namespace torvelina::library
