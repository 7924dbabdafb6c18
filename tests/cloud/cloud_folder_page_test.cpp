// The cloud folder page over a loopback stand-in of a shared folder: its four bodies, the latest
// read winning, a thousand songs, walking down and back, size texts, playing into the queue, and
// the pictures read from the first songs' tags when the folder has no cover.

#include "app/core/network/cloud_http_client.h"
#include "app/features/cloud/domain/cloud_size_text.h"
#include "app/features/cloud/presentation/pages/cloud_folder_list_model.h"
#include "app/features/cloud/presentation/pages/cloud_folder_page.h"
#include "support/https_stand_in.h"
#include "support/in_language.h"
#include "support/yandex_folder_stand_in.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace torvelina::cloud {
namespace {

using testing_support::HttpsStandIn;
using testing_support::StandInCloudEntry;
using testing_support::StandInRequest;
using testing_support::YandexFolderStandIn;

// A real CloudFolderPage is shown and driven by clicks and direct calls, while a local server
// plays the shared folder. Each case first describes the folders, then opens the page, and waits
// for a body or for the presentationSettled signal, since answers arrive only while the event loop
// runs. What the page does outwards is recorded in the fixture: the queue it starts, its requests
// to close and the song counts of the top level. A case can therefore check the screen, those
// records and the server's read counts together.
const QUrl kAlbumLink(QStringLiteral("https://disk.yandex.ru/d/Album"));

// The content is 64 letters x, which holds no tag, so reading such a song yields no picture. The
// listed size can differ from the real one.
StandInCloudEntry songFile(const QString& name, qint64 listedSize = -1) {
    return {name, false, QByteArray(64, 'x'), true, listedSize};
}

// The -1 shows that nothing was started, which index 0 could not.
struct PlayedQueue {
    QList<playback::Track> tracks;
    int started = -1;
};

// A free coroutine, called by a lambda that is none itself: parameters live in the coroutine's own
// frame, while a lambda's captures would go with the lambda. The queue comes as a pointer and must
// outlive the task.
QCoro::Task<> startQueue(PlayedQueue* queue, QList<playback::Track> tracks, int initialIndex) {
    queue->tracks = std::move(tracks);
    queue->started = initialIndex;
    co_return;
}

// Adds to the end and leaves the started index alone, so a case can tell the start of a queue from
// later additions.
QCoro::Task<> appendToQueue(PlayedQueue* queue, playback::Track track) {
    queue->tracks << std::move(track);
    co_return;
}

// The pages are locals of the test bodies, so they are destroyed before the server, client and
// records they use.
class CloudFolderPageTest : public torvelina::testing::InLanguage {
protected:
    void SetUp() override {
        InLanguage::SetUp();
        ASSERT_TRUE(server.listening());
        server.setHandler([this](const StandInRequest& request) { return folders.answer(request); });
        client = CloudHttpClient::create(HttpsStandIn::caPem());
        hosts = CloudHosts::builtIn();
        hosts.yandexApi = server.authority();
        // The misses are shared by all pages in the process. Left from an earlier case, they would
        // keep songs of the same folder from being read again.
        CloudSongPictures::misses().clear();
    }

    // Song pictures are read only where a case asks: reads left running would outlive the case.
    std::unique_ptr<CloudFolderPage> openPage(bool readSongPictures = false) {
        CloudPlayServices play;
        // Plain lambdas that hand the work to the coroutines above, with the fixture's record as
        // the target.
        play.setPlaylist = [this](QList<playback::Track> tracks, int initialIndex) {
            return startQueue(&played, std::move(tracks), initialIndex);
        };
        play.addToQueue = [this](playback::Track track) { return appendToQueue(&played, std::move(track)); };
        CloudFolderPage::Actions actions;
        actions.onClose = [this] { ++closes; };
        actions.onRootSongCount = [this](qsizetype count) { rootCounts << count; };
        actions.isActive = [] { return true; };
        CloudFolderPageServices services = cloudFolderPageServices(*client, hosts, cache.path(), std::move(play));
        // Without the pictures service the page has nothing with which to read song tags.
        if (!readSongPictures) services.pictures = nullptr;
        auto page = std::make_unique<CloudFolderPage>(kAlbumLink, QStringLiteral("Shelf name"), std::move(services),
                                                      backHandlers, std::move(actions));
        // The page needs a real size and must be shown, as the cases check visibility and click at
        // the positions of rows.
        page->resize(800, 600);
        page->show();
        return page;
    }

    // Returns as soon as the body matches, even if it did so before the call. After a step from
    // one list to another, a case must check something more than the body.
    static bool waitForBody(CloudFolderPage& page, CloudFolderPage::Body body) {
        return QTest::qWaitFor([&] { return page.body() == body; }, 10000);
    }

    HttpsStandIn server;
    YandexFolderStandIn folders{server};
    std::unique_ptr<CloudHttpClient> client;
    CloudHosts hosts;
    QTemporaryDir cache;
    std::shared_ptr<BackHandlers> backHandlers = std::make_shared<BackHandlers>();
    PlayedQueue played;
    int closes = 0;
    // One entry for each reported count, so a case can check how often the top level was read as
    // well as the numbers.
    QList<qsizetype> rootCounts;
};

TEST_F(CloudFolderPageTest, EachBodyShowsItsState) {
    folders.folder("").name = QStringLiteral("Album");
    folders.folder("").entries = {songFile("01 One.mp3")};
    folders.folder("/Scans") = {QStringLiteral("Scans"), {{"front.jpg", false, "x"}, {"notes.pdf", false, "x"}}};
    // The sub-folder goes in front of the song. The list then has two rows, but the root song
    // count below stays 1, since folders are not counted.
    folders.folder("").entries.prepend({QStringLiteral("Scans"), true});

    auto page = openPage();
    // No event loop has been run since the page was opened, so no answer can have been handled
    // yet.
    EXPECT_EQ(page->body(), CloudFolderPage::Body::loading);
    EXPECT_TRUE(page->findChild<QWidget*>("cloudFolderLoading")->isVisible());
    ASSERT_TRUE(waitForBody(*page, CloudFolderPage::Body::list));
    EXPECT_EQ(page->model()->rowCount(), 2);
    EXPECT_TRUE(page->findChild<QWidget*>("cloudFolderPlayAll")->isVisible());
    EXPECT_EQ(rootCounts, QList<qsizetype>{1});

    // Scans holds two files but no song, so the page shows its empty body and not a list.
    page->enter(page->model()->folders().first());
    ASSERT_TRUE(waitForBody(*page, CloudFolderPage::Body::empty));
    EXPECT_EQ(page->findChild<QLabel*>("cloudFolderEmptyText")->text(), QStringLiteral("No music in this folder"));

    folders.failWithStatus = 404;
    page->load();
    ASSERT_TRUE(waitForBody(*page, CloudFolderPage::Body::failure));
    EXPECT_EQ(page->findChild<QLabel*>("cloudFolderFailureText")->text(),
              QStringLiteral("The link did not open: it was closed or has a typo"));
    folders.failWithStatus = 0;
    // The spy is made before the click, so a signal sent while waiting for the body is counted
    // too.
    QSignalSpy settled(page.get(), &CloudFolderPage::presentationSettled);
    QTest::mouseClick(page->findChild<QPushButton*>("cloudFolderRetry"), Qt::LeftButton);
    ASSERT_TRUE(waitForBody(*page, CloudFolderPage::Body::empty));
    // The folder's cover ("front.jpg") is fetched behind the listing.
    EXPECT_TRUE(settled.count() > 0 || settled.wait(10000));
}

TEST_F(CloudFolderPageTest, AStaleReadAnsweredAfterANewerOneIsDropped) {
    folders.folder("").entries = {songFile("01 One.mp3")};
    int listed = 0;
    // Takes the place of the fixture's handler. Only listing requests are counted and altered, and
    // every request is still answered by the folders.
    server.setHandler([&](const StandInRequest& request) {
        if (request.path == QLatin1String("/v1/disk/public/resources")) {
            // The first read answers late and with another name.
            folders.folder("").name = listed == 0 ? QStringLiteral("Stale") : QStringLiteral("Fresh");
            folders.folder("").delayMs = listed == 0 ? 700 : 0;
            ++listed;
        }
        return folders.answer(request);
    });
    auto page = openPage();
    // The first request must have reached the server before the second load starts. Otherwise the
    // newer read could be the one that gets the late answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed == 1; }, 5000));
    page->load();
    ASSERT_TRUE(waitForBody(*page, CloudFolderPage::Body::list));
    EXPECT_EQ(page->title(), QStringLiteral("Fresh"));
    // Past the moment the stale answer arrives.
    QTest::qWait(1200);
    EXPECT_EQ(page->title(), QStringLiteral("Fresh"));
    EXPECT_EQ(page->findChild<QLabel*>("cloudFolderTitle")->toolTip(), QStringLiteral("Fresh"));
}

TEST_F(CloudFolderPageTest, AThousandSongFolderListsAndScrolls) {
    // Numbers are padded to four digits, as in "0001 Song.mp3", so the order by name is also the
    // order by number.
    for (int i = 1; i <= 1000; ++i) folders.folder("").entries << songFile(QStringLiteral("%1 Song.mp3").arg(i, 4, 10, QLatin1Char('0')));
    auto page = openPage();
    ASSERT_TRUE(waitForBody(*page, CloudFolderPage::Body::list));
    EXPECT_EQ(page->model()->rowCount(), 1000);
    QListView* list = page->listView();
    list->scrollToBottom();
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    // A point five pixels above the lower edge must hit the last row, which is 999 when counting
    // from 0.
    EXPECT_EQ(list->indexAt(QPoint(10, list->viewport()->height() - 5)).row(), 999);
}

TEST_F(CloudFolderPageTest, TheWayDownIsWalkedBackByButtonAndBackKey) {
    folders.folder("") = {QStringLiteral("Album"), {{QStringLiteral("Disc 1"), true}, songFile("intro.mp3")}};
    folders.folder("/Disc 1") = {QStringLiteral("Disc 1"), {{QStringLiteral("Bonus"), true}, songFile("a.mp3")}};
    folders.folder("/Disc 1/Bonus") = {QStringLiteral("Bonus"), {songFile("b.mp3")}};
    auto page = openPage();
    ASSERT_TRUE(waitForBody(*page, CloudFolderPage::Body::list));
    QListView* list = page->listView();
    // Row 0 is the sub-folder. The click goes to the viewport, since that is the widget in which a
    // list view receives the mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(page->model()->index(0)).center());
    EXPECT_EQ(page->title(), QStringLiteral("Disc 1")) << "the sub-folder's name shows at once";
    // The list body does not tell which folder it shows, so the row count is checked as well: two
    // rows here, one in Bonus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->body() == CloudFolderPage::Body::list && page->model()->rowCount() == 2; }, 10000));
    page->enter(page->model()->folders().first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->body() == CloudFolderPage::Body::list && page->model()->rowCount() == 1; }, 10000));
    // The way holds the top level, Disc 1 and Bonus.
    ASSERT_EQ(page->way().size(), 3);

    QTest::mouseClick(page->findChild<QWidget*>("cloudFolderBack"), Qt::LeftButton);
    EXPECT_EQ(page->way().size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->body() == CloudFolderPage::Body::list; }, 10000));
    // The window's back press reaches the page through the back handlers.
    EXPECT_TRUE(backHandlers->handle());
    // The handler reports the press as taken before the page has necessarily moved, so the change
    // is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->way().size() == 1; }, 2000));
    EXPECT_EQ(closes, 0);
    ASSERT_TRUE(waitForBody(*page, CloudFolderPage::Body::list));
    // At the top level there is no folder to go back to, so the same press now asks for the page
    // to be closed.
    EXPECT_TRUE(backHandlers->handle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closes == 1; }, 2000));
    EXPECT_EQ(rootCounts.size(), 2) << "each read of the top level tells its song count";
}

TEST_F(CloudFolderPageTest, SizesReadAsTheUserExpects) {
    // The unit is chosen from the bytes before rounding: 1'048'575 is one short of a mebibyte, so
    // it stays in КБ and rounds to 1024. 5'500'000 / 1'048'576 is about 5.25 and is shown as 5.2.
    const std::vector<std::pair<std::int64_t, QString>> cases{{1'048'575, QStringLiteral("1024 КБ")},
                                                              {1'048'576, QStringLiteral("1.0 МБ")},
                                                              {1'073'741'824, QStringLiteral("1.0 ГБ")},
                                                              {512, QStringLiteral("1 КБ")},
                                                              {5'500'000, QStringLiteral("5.2 МБ")}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(cloudSizeText(bytes), text) << bytes;
    folders.folder("").entries = {songFile("a.mp3", 1'048'575), songFile("b.mp3", 0)};
    auto page = openPage();
    ASSERT_TRUE(waitForBody(*page, CloudFolderPage::Body::list));
    EXPECT_EQ(page->model()->index(0).data(CloudFolderListModel::SubtitleRole).toString(), QStringLiteral("1024 КБ"));
    EXPECT_FALSE(page->model()->index(1).data(CloudFolderListModel::SubtitleRole).isValid()) << "0 bytes show no size";
}

TEST_F(CloudFolderPageTest, ASongTappedPlaysWithTheFolderQueuedInOrder) {
    folders.folder("") = {QStringLiteral("Album"), {songFile("01.mp3"), songFile("02.mp3"), songFile("03.mp3")}};
    // The third song has no direct link in the listing, so it cannot be part of the queue at the
    // start.
    folders.folder("").entries[2].direct = false;
    auto page = openPage();
    ASSERT_TRUE(waitForBody(*page, CloudFolderPage::Body::list));
    QListView* list = page->listView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(page->model()->index(1)).center());
    // All three are waited for, because the third arrives later through addToQueue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return played.tracks.size() == 3; }, 10000));
    // Playing starts at the tapped row, and the song before it is still queued.
    EXPECT_EQ(played.started, 1);
    EXPECT_EQ(played.tracks[1].id, QStringLiteral("cloud:https://disk.yandex.ru/d/Album#/02.mp3"));
    EXPECT_EQ(played.tracks[2].id, QStringLiteral("cloud:https://disk.yandex.ru/d/Album#/03.mp3")) << "asked for, then appended";
    // The mark for a song being prepared must be gone once it has been handed over.
    EXPECT_FALSE(page->model()->index(1).data(CloudFolderListModel::PreparingRole).toBool());
}

TEST_F(CloudFolderPageTest, WithoutACoverTheFirstHundredSongsArePeekedOnceEach) {
    for (int i = 1; i <= 120; ++i) folders.folder("").entries << songFile(QStringLiteral("%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
    auto page = openPage(true);
    // No event loop has run since the page was opened, so the signal cannot have been missed.
    QSignalSpy settled(page.get(), &CloudFolderPage::presentationSettled);
    ASSERT_TRUE(settled.wait(20000));
    for (int i = 1; i <= 120; ++i) {
        const QString path = QStringLiteral("/%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
        // Checks both sides of the bound: song 100 must have been read and song 101 must not.
        EXPECT_EQ(folders.fileReads(path) > 0, i <= 100) << path.toStdString();
    }
    // One look at a song may take several reads, so totals are compared instead of expecting one
    // read per song.
    int before = 0;
    for (int i = 1; i <= 120; ++i) before += folders.fileReads(QStringLiteral("/%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
    // A fresh read, and another page on the same folder: no song is read again.
    page->load();
    ASSERT_TRUE(settled.wait(20000));
    // The first page is still open here. What it learned about songs without pictures must hold
    // for another page too.
    auto second = openPage(true);
    QSignalSpy secondSettled(second.get(), &CloudFolderPage::presentationSettled);
    ASSERT_TRUE(secondSettled.wait(20000));
    int after = 0;
    for (int i = 1; i <= 120; ++i) after += folders.fileReads(QStringLiteral("/%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(after, before);
}

TEST_F(CloudFolderPageTest, TheManifestIsReadOnlyWhenSmallEnough) {
    const QByteArray manifest = R"({"schema":"torvelina.album","release":{"title":"The Release"},)"
                                R"("tracks":[{"file":"01.mp3","title":"First Title"}]})";
    struct Case {
        const char* what;
        QByteArray body;
        qint64 listed;
        bool read;
        bool kept;
    };
    // 600 * 1024 is 614400 bytes. A listed size that large stops the read before it begins. In the
    // last row the listed 100 lets the read start, but the body proves too long. Its padding is
    // spaces, which leave the JSON valid, so length alone is the reason to drop it.
    const std::vector<Case> cases{
        {"small", manifest, -1, true, true},
        {"listed above the bound", manifest, 600 * 1024, false, false},
        {"longer than listed", manifest + QByteArray(600 * 1024, ' '), 100, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folders.folder("") = {QStringLiteral("Album"),
                              {songFile("01.mp3"), {"torvelina_album.json", false, c.body, true, c.listed}}};
        // The count runs on through all cases, so each one compares with its own starting value.
        const int readsBefore = folders.fileReads("/torvelina_album.json");
        auto page = openPage();
        QSignalSpy settled(page.get(), &CloudFolderPage::presentationSettled);
        ASSERT_TRUE(settled.wait(20000));
        EXPECT_EQ(folders.fileReads("/torvelina_album.json") > readsBefore, c.read);
        EXPECT_EQ(page->manifest().has_value(), c.kept);
        if (c.kept) {
            EXPECT_EQ(page->manifest()->title, std::optional<QString>(QStringLiteral("The Release")));
        }
    }
}

}  // namespace
}  // namespace torvelina::cloud
