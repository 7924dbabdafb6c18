// The five readers against a loopback HTTPS stand-in of their services: paging and its limits, the
// fallbacks, the failures each status gives, and addresses in answers taken only when https.

#include "app/core/network/beeline_cloud_public_reader.h"
#include "app/core/network/cloud_folder_failure.h"
#include "app/core/network/cloud_folder_service.h"
#include "app/core/network/cloud_http_client.h"
#include "app/core/network/google_drive_public_reader.h"
#include "app/core/network/mail_ru_cloud_public_reader.h"
#include "app/core/network/s3_public_reader.h"
#include "app/core/network/yandex_disk_public_reader.h"
#include "support/https_stand_in.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace torvelina {
namespace {

using testing_support::HttpsStandIn;
using testing_support::StandInAnswer;
using testing_support::StandInRequest;

QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// An empty optional never equals a failure, so an error that carries no cloud failure also fails
// the comparisons. CloudHttpClient::failureOf, used near the end, reads the HTTP kind instead.
std::optional<CloudFolderError> failureOf(const Error& error) { return CloudFolderError::of(error); }

// GoogleTest builds a new fixture for each test, so handlers, request logs and changed hosts do
// not carry over.
class CloudReadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_TRUE(server.listening());
        hosts = CloudHosts::builtIn();
        // These addresses all lead to one server, so a handler has to tell the requests apart by
        // path and query.
        hosts.yandexApi = hosts.googleDrive = hosts.googleDownload = hosts.mailApi = hosts.beeline = server.authority();
        // Added to the built-in S3 hosts rather than replacing them.
        hosts.s3FixedHosts << server.authority();
        client = CloudHttpClient::create(HttpsStandIn::caPem());
    }
    // The task is moved on because a QCoro task cannot be copied; the call returns once it has
    // finished.
    template <class T>
    T run(QCoro::Task<T> task) {
        return testing_support::runTask(std::move(task));
    }
    // The path is passed already encoded, as in "/fs/TO%2F..%3Fk", and follows the server's host
    // and port.
    QUrl onServer(const QString& path) const {
        return QUrl(QStringLiteral("https://") + server.authority() + path);
    }

    // Members are destroyed in reverse order, so the client goes before the server it talks to.
    HttpsStandIn server;
    CloudHosts hosts;
    std::unique_ptr<CloudHttpClient> client;
};

// A Yandex Disk folder of `count` entries, answered page by page; `junkEvery` puts a number in
// place of every such entry.
StandInAnswer yandexPage(const StandInRequest& request, int count, int junkEvery = 0) {
    // A string that is not a number reads as 0, which is the first page.
    const int offset = request.queryValue(QStringLiteral("offset")).toInt();
    const int limit = request.queryValue(QStringLiteral("limit")).toInt();
    QJsonArray items;
    // The last page is cut at count: for 450 entries, offset 400 yields 400 to 449.
    for (int i = offset; i < std::min(count, offset + limit); ++i) {
        // Zero turns the junk off and must be tested first, since a remainder by zero is
        // undefined.
        if (junkEvery && i % junkEvery == 0) {
            items.append(i);
            continue;
        }
        // Every tenth entry is a folder, and it gets a file address too, so a test can see whether
        // the reader drops it.
        items.append(QJsonObject{{QStringLiteral("type"), i % 10 == 0 ? QStringLiteral("dir") : QStringLiteral("file")},
                                 {QStringLiteral("name"), QStringLiteral("track %1.flac").arg(i)},
                                 {QStringLiteral("path"), QStringLiteral("/track %1.flac").arg(i)},
                                 {QStringLiteral("file"), QStringLiteral("https://dl.example/%1").arg(i)},
                                 {QStringLiteral("size"), 1000 + i}});
    }
    // The total counts the junk entries as well.
    return StandInAnswer::json(json({{QStringLiteral("name"), QStringLiteral("Album")},
                                     {QStringLiteral("_embedded"),
                                      QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("total"), count}}}}));
}

TEST_F(CloudReadersTest, YandexDiskPagesBy200AndStopsAtTheLimit) {
    // 450 entries take offsets 0, 200 and 400. Of 1500, five full pages reach the limit of 1000
    // and the folder is marked truncated. Exactly 200 needs no second request, and an empty folder
    // still costs one.
    const struct {
        int entries;
        int requests;
        int items;
        bool truncated;
    } rows[] = {{450, 3, 450, false}, {1500, 5, 1000, true}, {200, 1, 200, false}, {0, 1, 0, false}};
    const QUrl link(QStringLiteral("https://disk.yandex.ru/d/AbCd"));
    for (const auto& row : rows) {
        // A new server for each row starts the request log at zero. It ends with the iteration, so
        // the captured row outlives the handler.
        HttpsStandIn service([&](const StandInRequest& r) { return yandexPage(r, row.entries); });
        // Set before the reader is built from hosts.
        hosts.yandexApi = service.authority();
        YandexDiskPublicReader reader(*client, hosts);
        const Result<CloudFolder> folder = run(reader.read(link, {}));
        ASSERT_TRUE(folder.ok()) << folder.error().message;
        EXPECT_EQ(service.requests().size(), row.requests) << row.entries;
        EXPECT_EQ(folder.value().items.size(), row.items) << row.entries;
        EXPECT_EQ(folder.value().truncated, row.truncated) << row.entries;
        EXPECT_EQ(folder.value().name, QStringLiteral("Album"));
        for (qsizetype i = 0; i < service.requests().size(); ++i) {
            const StandInRequest& asked = service.requests()[i];
            EXPECT_EQ(asked.path, QStringLiteral("/v1/disk/public/resources"));
            EXPECT_EQ(asked.queryValue(QStringLiteral("public_key")), link.toString());
            // Offsets move by whole pages of 200, the first being an explicit 0.
            EXPECT_EQ(asked.queryValue(QStringLiteral("offset")), QString::number(200 * i));
            EXPECT_EQ(asked.queryValue(QStringLiteral("sort")), QStringLiteral("name"));
            // Reading the root of the share sends no path parameter at all, rather than an empty
            // one.
            EXPECT_FALSE(asked.query.hasQueryItem(QStringLiteral("path")));
        }
    }
}

TEST_F(CloudReadersTest, YandexDiskSkipsNonObjectsThatStillCountAndFoldersCarryNoFile) {
    // 250 entries with a number at every seventh index, starting with index 0.
    server.setHandler([](const StandInRequest& r) { return yandexPage(r, 250, 7); });
    YandexDiskPublicReader reader(*client, hosts);
    const Result<CloudFolder> folder = run(reader.read(QUrl(QStringLiteral("https://yadi.sk/d/x")), QStringLiteral("/sub dir")));
    ASSERT_TRUE(folder.ok()) << folder.error().message;
    EXPECT_EQ(server.requests().size(), 2);
    // The first page has 29 junk entries and so 171 usable ones. Moving on by the usable count
    // would ask for offset 171 and read entries twice.
    EXPECT_EQ(server.requests()[1].queryValue(QStringLiteral("offset")), QStringLiteral("200"));
    EXPECT_EQ(server.requests()[0].queryValue(QStringLiteral("path")), QStringLiteral("/sub dir"));
    // The multiples of 7 from 0 to 245 are 36 numbers, which leaves 214 items.
    EXPECT_EQ(folder.value().items.size(), 250 - 36);
    for (const CloudItem& item : folder.value().items) EXPECT_EQ(item.isFolder, !item.file.has_value()) << item.name.toStdString();
}

TEST_F(CloudReadersTest, YandexDiskListsALinkToOneFileAsAOneItemFolderAndGivesFreshLinks) {
    server.setHandler([](const StandInRequest& r) {
        // One handler serves both questions: the download route returns an address, and any other
        // path describes the shared file.
        if (r.path.endsWith(QLatin1String("/download")))
            return StandInAnswer::json(r.queryValue(QStringLiteral("path")) == QLatin1String("/plain")
                                           ? json({{QStringLiteral("href"), QStringLiteral("http://dl.example/x")}})
                                           : json({{QStringLiteral("href"), QStringLiteral("https://dl.example/x")}}));
        // There is no _embedded list here; the type "file" describes the link's own target.
        return StandInAnswer::json(json({{QStringLiteral("type"), QStringLiteral("file")},
                                         {QStringLiteral("name"), QStringLiteral("one.mp3")},
                                         {QStringLiteral("path"), QStringLiteral("/")},
                                         {QStringLiteral("file"), QStringLiteral("https://dl.example/one")},
                                         {QStringLiteral("size"), 12.9}}));
    });
    YandexDiskPublicReader reader(*client, hosts);
    const QUrl link(QStringLiteral("https://disk.yandex.ru/d/one"));
    const Result<CloudFolder> folder = run(reader.read(link, {}));
    ASSERT_TRUE(folder.ok()) << folder.error().message;
    // The folder takes the file's name and holds it as its one item. The size 12.9 is cut to 12.
    EXPECT_EQ(folder.value(), (CloudFolder{QStringLiteral("one.mp3"),
                                           {CloudItem{QStringLiteral("one.mp3"), QStringLiteral("/"),
                                                      QStringLiteral("https://dl.example/one"), 12, false}},
                                           false}));
    const Result<QString> fresh = run(reader.freshLink(link, QStringLiteral("/a.mp3")));
    ASSERT_TRUE(fresh.ok()) << fresh.error().message;
    EXPECT_EQ(fresh.value(), QStringLiteral("https://dl.example/x"));
    // A plain-http address in an answer is refused.
    const Result<QString> plain = run(reader.freshLink(link, QStringLiteral("/plain")));
    ASSERT_FALSE(plain.ok());
    // The http address is treated as if no link had come, and the detail says that the cloud gave
    // no link to the file.
    EXPECT_EQ(failureOf(plain.error()),
              (CloudFolderError{CloudFolderFailure::badAnswer, QStringLiteral("облако не дало ссылку на файл")}));
}

TEST_F(CloudReadersTest, EachStatusAndUnreadableAnswerGivesItsKind) {
    using enum CloudFolderFailure;
    // Two columns because the readers differ: for Yandex Disk 401 and 403 are a bad answer with
    // the code as detail, while the other column has them as closed access. Even 204 counts as a
    // failure.
    const struct {
        StandInAnswer answer;
        CloudFolderError yandex;
        CloudFolderError others;
    } rows[] = {
        {StandInAnswer::withStatus(204), {badAnswer, QStringLiteral("код 204")}, {badAnswer, QStringLiteral("код 204")}},
        {StandInAnswer::withStatus(401), {badAnswer, QStringLiteral("код 401")}, {accessClosed, {}}},
        {StandInAnswer::withStatus(403), {badAnswer, QStringLiteral("код 403")}, {accessClosed, {}}},
        {StandInAnswer::withStatus(404), {notFound, {}}, {notFound, {}}},
        {StandInAnswer::withStatus(429), {tooManyRequests, {}}, {tooManyRequests, {}}},
        {StandInAnswer::withStatus(500), {badAnswer, QStringLiteral("код 500")}, {badAnswer, QStringLiteral("код 500")}},
        {StandInAnswer::json("[1, 2]"), {badAnswer, QStringLiteral("ответ не разобрать")}, {badAnswer, {}}},
    };
    for (const auto& row : rows) {
        // Both readers get the same answer in each round; the captured row belongs to an array
        // that lives until the test ends.
        server.setHandler([&](const StandInRequest&) { return row.answer; });
        YandexDiskPublicReader yandex(*client, hosts);
        const Result<CloudFolder> y = run(yandex.read(QUrl(QStringLiteral("https://disk.yandex.ru/d/x")), {}));
        ASSERT_FALSE(y.ok());
        // The row with "[1, 2]" is valid JSON but not an object, and here that comes with a detail
        // text.
        EXPECT_EQ(failureOf(y.error()), row.yandex) << row.answer.status;
        BeelineCloudPublicReader beeline(*client, hosts);
        const Result<CloudFolder> b = run(beeline.read(onServer(QStringLiteral("/fs/T")), {}));
        ASSERT_FALSE(b.ok());
        // Beeline gives the same kind for the array answer but leaves the detail empty.
        EXPECT_EQ(failureOf(b.error()), row.others) << row.answer.status;
    }
    // Bad JSON: the parser's own words are the detail.
    server.setHandler([](const StandInRequest&) { return StandInAnswer::json("{\"name\": "); });
    YandexDiskPublicReader yandex(*client, hosts);
    const Result<CloudFolder> broken = run(yandex.read(QUrl(QStringLiteral("https://disk.yandex.ru/d/x")), {}));
    ASSERT_FALSE(broken.ok());
    const auto failure = failureOf(broken.error());
    // The optional has to hold a value before the lines below reach into it.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->failure, CloudFolderFailure::badAnswer);
    // Checks that there is some text without pinning its wording.
    EXPECT_FALSE(failure->detail.isEmpty());
}

TEST_F(CloudReadersTest, NoServiceToReachIsTheNetworkKind) {
    // The test counts on nothing listening on this loopback port, so the connection fails before
    // any HTTP status exists.
    hosts.yandexApi = QStringLiteral("127.0.0.1:1");
    YandexDiskPublicReader reader(*client, hosts);
    const Result<CloudFolder> folder = run(reader.read(QUrl(QStringLiteral("https://disk.yandex.ru/d/x")), {}));
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(failureOf(folder.error())->failure, CloudFolderFailure::network);
}

TEST_F(CloudReadersTest, ACertificateTheClientDoesNotTrustIsTheNetworkKind) {
    // The answer would be a good page of three entries, so the failure can only come from the
    // connection.
    server.setHandler([](const StandInRequest& r) { return yandexPage(r, 3); });
    const auto untrusting = CloudHttpClient::create();
    YandexDiskPublicReader reader(*untrusting, hosts);
    const Result<CloudFolder> folder = run(reader.read(QUrl(QStringLiteral("https://disk.yandex.ru/d/x")), {}));
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(failureOf(folder.error())->failure, CloudFolderFailure::network);
}

TEST_F(CloudReadersTest, GoogleDriveScansTheFolderViewPage) {
    server.setHandler([](const StandInRequest& r) {
        // A wrong route or folder id gets 404, so a successful read also shows that "ABC" was
        // taken from the link.
        if (r.path != QLatin1String("/embeddedfolderview") || r.queryValue(QStringLiteral("id")) != QLatin1String("ABC"))
            return StandInAnswer::withStatus(404);
        const QByteArray entry = R"(<div class="flip-entry" id="entry-%1" tabindex="0"><div><a href="%2" target="_blank"><div class="flip-entry-info"><div class="flip-entry-title">%3</div></div></a></div></div>)";
        auto make = [&](const char* id, const char* href, const char* title) {
            // Passing all three strings to one arg call replaces them in a single pass, so a
            // percent sign inside a value is not taken for a placeholder.
            return QString::fromUtf8(entry).arg(QString::fromUtf8(id), QString::fromUtf8(href), QString::fromUtf8(title)).toUtf8();
        };
        // The page holds a folder, a file with an escaped name, and an entry whose title is blank.
        return StandInAnswer::text("<html><head><title>My album - Google Drive</title></head><body>" +
                                       make("F1", "https://drive.google.com/drive/folders/F1", "Disc 2") +
                                       make("a_b-1", "https://drive.google.com/file/d/a_b-1/view", "Live &amp; Loud") +
                                       make("empty", "https://drive.google.com/file/d/empty/view", "  ") +
                                       "</body></html>",
                                   "text/html; charset=utf-8");
    });
    GoogleDrivePublicReader reader(*client, hosts);
    const QUrl link(QStringLiteral("https://drive.google.com/drive/folders/ABC"));
    const Result<CloudFolder> folder = run(reader.read(link, {}));
    ASSERT_TRUE(folder.ok()) << folder.error().message;
    // Download addresses are built on the googleDownload host, which the fixture points at this
    // server.
    const QString download = QStringLiteral("https://") + server.authority();
    // The title loses its " - Google Drive" ending and the blank entry is skipped. "&amp;" is
    // decoded to "&" for the name, then encoded again as %26 in the address.
    EXPECT_EQ(folder.value(),
              (CloudFolder{QStringLiteral("My album"),
                           {CloudItem{QStringLiteral("Disc 2"), QStringLiteral("F1"), std::nullopt, 0, true},
                            CloudItem{QStringLiteral("Live & Loud"), QStringLiteral("a_b-1"),
                                      download + QStringLiteral("/download?id=a_b-1&export=download&confirm=t"
                                                                "&filename=Live%20%26%20Loud"),
                                      0, false}},
                           false}));
    const Result<QString> fresh = run(reader.freshLink(link, QStringLiteral("a_b-1")));
    ASSERT_TRUE(fresh.ok());
    // A fresh link is made from the id alone, so it has no filename parameter.
    EXPECT_EQ(fresh.value(), download + QStringLiteral("/download?id=a_b-1&export=download&confirm=t"));
    const Result<QString> none = run(reader.freshLink(link, {}));
    ASSERT_FALSE(none.ok());
    // An empty id is turned down with a detail saying that there is no file number.
    EXPECT_EQ(failureOf(none.error())->detail, QStringLiteral("нет номера файла"));
}

TEST_F(CloudReadersTest, GoogleDriveKeepsAThousandEntriesAndMarksTheRest) {
    QByteArray page = "<title>Big</title>";
    // One entry more than the limit. The entries leave their link and outer div open, so the scan
    // cannot rely on balanced tags.
    for (int i = 0; i < 1001; ++i)
        page += QStringLiteral(R"(<div class="flip-entry" id="entry-id%1"><a href="x"><div class="flip-entry-title">t%1.mp3</div>)")
                    .arg(i)
                    .toUtf8();
    // The page is parsed directly, with no server or reader object involved.
    const CloudFolder folder = GoogleDrivePublicReader::folderOfPage(QString::fromUtf8(page), QStringLiteral("h"));
    EXPECT_EQ(folder.items.size(), 1000);
    EXPECT_TRUE(folder.truncated);
    // Cuts off the last entry, leaving exactly 1000. A full list with nothing behind it must not
    // be marked truncated.
    page.truncate(page.lastIndexOf("<div class=\"flip-entry\""));
    EXPECT_FALSE(GoogleDrivePublicReader::folderOfPage(QString::fromUtf8(page), QStringLiteral("h")).truncated);
}

// A Mail Cloud folder of `count` entries behind its dispatcher.
StandInAnswer mailAnswer(const StandInRequest& r, int count, const QString& viewUrl, int status = 0) {
    // The dispatcher names the address that downloads are built on; any other path is answered as
    // a folder listing.
    if (r.path == QLatin1String("/api/v2/dispatcher"))
        return StandInAnswer::json(json({{QStringLiteral("body"),
                                          QJsonObject{{QStringLiteral("weblink_view"),
                                                       QJsonArray{QJsonObject{{QStringLiteral("url"), viewUrl}}}}}}}));
    const int offset = r.queryValue(QStringLiteral("offset")).toInt();
    QJsonArray list;
    // The page size is fixed at 200 here, whatever limit the request names.
    for (int i = offset; i < std::min(count, offset + 200); ++i)
        list.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("song %1.mp3").arg(i)},
                                {QStringLiteral("weblink"), r.queryValue(QStringLiteral("weblink")) +
                                                                QStringLiteral("/song %1.mp3").arg(i)},
                                {QStringLiteral("type"), QStringLiteral("file")},
                                {QStringLiteral("size"), i}});
    // This status sits inside the JSON body, apart from the HTTP status; the default 0 stands for
    // 200.
    return StandInAnswer::json(json({{QStringLiteral("status"), status == 0 ? 200 : status},
                                     {QStringLiteral("body"),
                                      QJsonObject{{QStringLiteral("name"), QStringLiteral("Folder")},
                                                  {QStringLiteral("list"), list}}}}));
}

TEST_F(CloudReadersTest, MailCloudPagesBy200AndBuildsDownloadsOnTheViewAddress) {
    server.setHandler([](const StandInRequest& r) { return mailAnswer(r, 200, QStringLiteral("https://view.example/weblink/view")); });
    MailRuCloudPublicReader reader(*client, hosts);
    const QUrl link(QStringLiteral("https://cloud.mail.ru/public/AbC/xyz/"));
    const Result<CloudFolder> folder = run(reader.read(link, {}));
    ASSERT_TRUE(folder.ok()) << folder.error().message;
    // The listing carries no total, so a full page of 200 does not show that the folder has ended;
    // one more request has to come back empty.
    ASSERT_EQ(server.requests().size(), 3);  // the dispatcher, then offsets 0 and 200
    EXPECT_EQ(server.requests()[1].queryValue(QStringLiteral("weblink")), QStringLiteral("AbC/xyz"));
    EXPECT_EQ(server.requests()[2].queryValue(QStringLiteral("offset")), QStringLiteral("200"));
    EXPECT_EQ(folder.value().items.size(), 200);
    EXPECT_FALSE(folder.value().truncated);
    // The item's path is its whole weblink, share included, which is the form freshLink takes
    // below.
    EXPECT_EQ(folder.value().items[3].path, QStringLiteral("AbC/xyz/song 3.mp3"));
    // The space in the name is encoded, while the slashes between the weblink's segments stay.
    EXPECT_EQ(folder.value().items[3].file, QStringLiteral("https://view.example/weblink/view/AbC/xyz/song%203.mp3"));
    // A second read (a sub-folder) builds its downloads on the kept view address.
    const Result<CloudFolder> again = run(reader.read(link, {}));
    ASSERT_TRUE(again.ok()) << again.error().message;
    // Three requests from the first read plus two listing pages make 5.
    EXPECT_EQ(server.requests().size(), 5) << "no second dispatcher question";
    EXPECT_EQ(again.value().items[3].file, QStringLiteral("https://view.example/weblink/view/AbC/xyz/song%203.mp3"));
    // A fresh link asks the dispatcher again.
    const Result<QString> fresh = run(reader.freshLink(link, QStringLiteral("AbC/a b.mp3")));
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(fresh.value(), QStringLiteral("https://view.example/weblink/view/AbC/a%20b.mp3"));
    // The dispatcher is the one request this adds: no folder is listed to build the address.
    EXPECT_EQ(server.requests().size(), 6);
}

TEST_F(CloudReadersTest, MailCloudTakesTheAnswersStatusAsAnHttpStatusAndRefusesAPlainViewAddress) {
    // The 404 is in the body of an answer that can be read as JSON, so the reader has to look at
    // that field.
    server.setHandler([](const StandInRequest& r) { return mailAnswer(r, 3, QStringLiteral("https://v.example/"), 404); });
    MailRuCloudPublicReader reader(*client, hosts);
    const Result<CloudFolder> missing = run(reader.read(QUrl(QStringLiteral("https://cloud.mail.ru/public/A/b")), {}));
    ASSERT_FALSE(missing.ok());
    // The status in the body leads to the same kind as an HTTP 404 does in the table above.
    EXPECT_EQ(failureOf(missing.error())->failure, CloudFolderFailure::notFound);

    server.setHandler([](const StandInRequest& r) { return mailAnswer(r, 3, QStringLiteral("http://v.example/")); });
    // A new reader has no view address kept from an earlier read, so it has to take the http one
    // from this dispatcher.
    MailRuCloudPublicReader plain(*client, hosts);
    const Result<CloudFolder> refused = run(plain.read(QUrl(QStringLiteral("https://cloud.mail.ru/public/A/b")), {}));
    ASSERT_FALSE(refused.ok());
    // The detail says that the cloud did not name the address it serves files from.
    EXPECT_EQ(failureOf(refused.error()),
              (CloudFolderError{CloudFolderFailure::badAnswer, QStringLiteral("облако не назвало адрес раздачи")}));
}

TEST_F(CloudReadersTest, BeelineFallsBackFromChildrenToNodesAndEncodesEveryPathSegment) {
    // The token as it must appear in each request: its slash and question mark stay encoded, so
    // the server sees one segment.
    const QString share = QStringLiteral("/api/2/users/0/shared_with_me/fs/TO%2F..%3Fk");
    // The raw target is compared, not a decoded path, so an encoding mistake matches no branch and
    // ends in 404.
    server.setHandler([&](const StandInRequest& r) {
        const QByteArray base = share.toUtf8();
        // The share itself is asked first, and its id "root" goes into the children address.
        if (r.target == base + "/")
            return StandInAnswer::json(json({{QStringLiteral("id"), QStringLiteral("root")},
                                             {QStringLiteral("name"), QStringLiteral("Shared")}}));
        // This failure is what sends the reader on to the /nodes/ listing.
        if (r.target == base + "/nodes/root/children/") return StandInAnswer::withStatus(500);
        // The two good entries are a folder whose id contains a slash and a file; the third has an
        // empty id and must not appear in the result.
        if (r.target == base + "/nodes/")
            return StandInAnswer::json(json(
                {{QStringLiteral("_embedded"),
                  QJsonObject{{QStringLiteral("nodes"),
                               QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("n/1")},
                                                      {QStringLiteral("name"), QStringLiteral("A")},
                                                      {QStringLiteral("type"), QStringLiteral("dir")}},
                                          QJsonObject{{QStringLiteral("id"), QStringLiteral("n2")},
                                                      {QStringLiteral("name"), QStringLiteral("b.flac")},
                                                      {QStringLiteral("type"), QStringLiteral("file")},
                                                      {QStringLiteral("size"), 77}},
                                          QJsonObject{{QStringLiteral("id"), QStringLiteral("")},
                                                      {QStringLiteral("name"), QStringLiteral("nameless")}}}}}}}));
        // The file's address comes from _links, then data, then href of its content.
        if (r.target == base + "/nodes/n2/content/")
            return StandInAnswer::json(json({{QStringLiteral("_links"),
                                              QJsonObject{{QStringLiteral("data"),
                                                           QJsonObject{{QStringLiteral("href"),
                                                                        QStringLiteral("https://dl.example/n2")}}}}}}));
        return StandInAnswer::withStatus(404);
    });
    BeelineCloudPublicReader reader(*client, hosts);
    // The token decodes to "TO/..?k": it stays one segment of the address.
    const QUrl link = onServer(QStringLiteral("/fs/TO%2F..%3Fk"));
    const Result<CloudFolder> folder = run(reader.read(link, {}));
    ASSERT_TRUE(folder.ok()) << folder.error().message;
    // The error from the children request leaves no trace in the result. The file has a size but
    // no address, since this listing gives none.
    EXPECT_EQ(folder.value(), (CloudFolder{QStringLiteral("Shared"),
                                           {CloudItem{QStringLiteral("A"), QStringLiteral("n/1"), std::nullopt, 0, true},
                                            CloudItem{QStringLiteral("b.flac"), QStringLiteral("n2"), std::nullopt, 77, false}},
                                           false}));
    // With no address in the listing, the file's id is used to ask for one.
    const Result<QString> fresh = run(reader.freshLink(link, QStringLiteral("n2")));
    ASSERT_TRUE(fresh.ok()) << fresh.error().message;
    EXPECT_EQ(fresh.value(), QStringLiteral("https://dl.example/n2"));
    // A sub-folder's id is one segment too.
    (void)run(reader.read(link, QStringLiteral("n/1")));
    // The handler answers this with 404, yet it is the last request: the reader does not go on to
    // /nodes/ for this sub-folder.
    EXPECT_EQ(server.requests().last().target, share.toUtf8() + "/nodes/n%2F1/children/");
    // Covers the requests of both reads and of the fresh link, failed ones included.
    for (const StandInRequest& r : server.requests())
        EXPECT_TRUE(std::any_of(r.headers.begin(), r.headers.end(), [](const auto& h) {
            // HTTP header names ignore case, so the name is lowered before comparing, while the
            // value must match exactly.
            return h.first.toLower() == "accept" && h.second == "application/json";
        }));
}

// An S3 listing of `count` keys under "a/", 1000 a page, with a placeholder "a/" and one folder.
StandInAnswer s3Answer(const StandInRequest& r, int count) {
    // The token is simply the index of the next key, written by the previous page; a request
    // without one starts at 0.
    const int from = r.queryValue(QStringLiteral("continuation-token")).toInt();
    QByteArray xml = "<?xml version=\"1.0\"?><ListBucketResult><Name>bucket</Name>";
    // The placeholder key equals the listed prefix itself, so the reader has to leave it out.
    if (from == 0) xml += "<Contents><Key>a/</Key><Size>0</Size></Contents>";
    // The folder takes the place of the first key, so that a page holds 1000 entries.
    if (from == 0) xml += "<CommonPrefixes><Prefix>a/live &amp; more/</Prefix></CommonPrefixes>";
    // The end of this page, exclusive: for 2500 keys the first page ends at 1000 and the second at
    // 2000.
    const int to = std::min(count, from + 1000);
    // Index 0 belongs to the folder, so the first page runs from t1 to t999 and later pages start
    // at the token.
    for (int i = std::max(from, 1); i < to; ++i)
        xml += "<Contents><Key>a/t" + QByteArray::number(i) + ".mp3</Key><Size>" + QByteArray::number(i) +
               "</Size></Contents>";
    // A next token is sent only while keys remain; a listing of exactly 1000 ends without one.
    if (to < count) xml += "<IsTruncated>true</IsTruncated><NextContinuationToken>" + QByteArray::number(to) +
                           "</NextContinuationToken>";
    else
        xml += "<IsTruncated>false</IsTruncated>";
    return StandInAnswer::text(xml + "</ListBucketResult>", "application/xml");
}

TEST_F(CloudReadersTest, S3ListsByContinuationTokenAndStopsAtTheLimit) {
    // With 2500 keys the first page already fills the 1000 items but says that more follow, and
    // the reader makes one more request before it stops. With 1000 keys the first page says it is
    // the last. Three keys are the folder, t1 and t2.
    const struct {
        int keys;
        int requests;
        qsizetype items;
        bool truncated;
    } rows[] = {{2500, 2, 1000, true}, {1000, 1, 1000, false}, {3, 1, 3, false}};
    for (const auto& row : rows) {
        HttpsStandIn service([&](const StandInRequest& r) { return s3Answer(r, row.keys); });
        // Replaces the list, so this row's server is the one fixed host, and the link below is
        // read with the bucket in its path.
        hosts.s3FixedHosts = QStringList{service.authority()};
        S3PublicReader reader(*client, hosts);
        const QUrl link(QStringLiteral("https://") + service.authority() + QStringLiteral("/bucket/a/"));
        const Result<CloudFolder> folder = run(reader.read(link, {}));
        ASSERT_TRUE(folder.ok()) << folder.error().message;
        EXPECT_EQ(service.requests().size(), row.requests) << row.keys;
        EXPECT_EQ(folder.value().items.size(), row.items) << row.keys;
        EXPECT_EQ(folder.value().truncated, row.truncated) << row.keys;
        // The name is the last part of the prefix "a/" without its slash.
        EXPECT_EQ(folder.value().name, QStringLiteral("a"));
        const StandInRequest& first = service.requests().first();
        // The bucket is asked without a closing slash, and the folder goes into the prefix
        // parameter instead.
        EXPECT_EQ(first.path, QStringLiteral("/bucket"));
        EXPECT_EQ(first.queryValue(QStringLiteral("prefix")), QStringLiteral("a/"));
        EXPECT_EQ(first.queryValue(QStringLiteral("list-type")), QStringLiteral("2"));
        const CloudFolder& listed = folder.value();
        // The name is relative to the listed prefix and has "&amp;" decoded, while the path keeps
        // the full prefix and its closing slash for a later read.
        EXPECT_EQ(listed.items[0], (CloudItem{QStringLiteral("live & more"), QStringLiteral("a/live & more/"),
                                               std::nullopt, 0, true}));
        // Directly after the folder comes t1, so the placeholder key was not listed.
        EXPECT_EQ(listed.items[1].name, QStringLiteral("t1.mp3"));
        EXPECT_EQ(listed.items[1].file, QStringLiteral("https://") + service.authority() + QStringLiteral("/bucket/a/t1.mp3"));
    }
}

TEST_F(CloudReadersTest, AStalledAnswerEndsAtTheWholeAnswerLimitAsTheNetworkKind) {
    // Set before the request starts, so that the client works with the shortened limit.
    qputenv("TORVELINA_TEST_TIME_SCALE", "30");  // the 15 s limit becomes 0.5 s
    server.setHandler([](const StandInRequest&) { return StandInAnswer{200, {}, "application/json", StandInAnswer::Body::stall}; });
    YandexDiskPublicReader reader(*client, hosts);
    QElapsedTimer waited;
    waited.start();
    const Result<CloudFolder> folder = run(reader.read(QUrl(QStringLiteral("https://disk.yandex.ru/d/x")), {}));
    // Cleared before the first ASSERT, because a failed one leaves the test at once and the scale
    // would stay set for the tests after it.
    qunsetenv("TORVELINA_TEST_TIME_SCALE");
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(failureOf(folder.error())->failure, CloudFolderFailure::network);
    // A little under the 500 ms limit to leave room for timer accuracy, but enough to show that
    // the read did not fail at once.
    EXPECT_GE(waited.elapsed(), 450);
    EXPECT_GT(server.bodyBytesSent(), 0) << "the body kept coming: no silence to notice";
}

TEST_F(CloudReadersTest, AnAnswerPastTheSizeLimitStopsBeingRead) {
    server.setHandler([](const StandInRequest&) { return StandInAnswer{200, {}, "text/plain", StandInAnswer::Body::endless}; });
    HttpRequest request;
    request.url = onServer(QStringLiteral("/big"));
    // One mebibyte, against a body that never ends.
    request.maxBytes = 1 << 20;
    const Result<HttpAnswer> answer = run(client->get(request));
    ASSERT_FALSE(answer.ok());
    // The raw client reports its own HTTP kind, so this is not the cloud failure read elsewhere in
    // the tests.
    EXPECT_EQ(CloudHttpClient::failureOf(answer.error()), HttpFailure::tooLarge);
    // The server may send more than the limit, because data already in socket buffers counts as
    // sent. 16 MiB allows for that and still shows that reading stopped.
    EXPECT_LT(server.bodyBytesSent(), 16 << 20);
}

TEST_F(CloudReadersTest, ThePlainHttpAddressIsRefusedBeforeAnyRequest) {
    HttpRequest request;
    // The same host and port as the running server, so the scheme is the one thing wrong with the
    // address.
    request.url = QUrl(QStringLiteral("http://") + server.authority() + QStringLiteral("/x"));
    const Result<HttpAnswer> answer = run(client->get(request));
    ASSERT_FALSE(answer.ok());
    // The kind is refused rather than a failed connection, and the empty request log below agrees
    // with that.
    EXPECT_EQ(CloudHttpClient::failureOf(answer.error()), HttpFailure::refused);
    EXPECT_TRUE(server.requests().isEmpty());
}

}  // namespace
}  // namespace torvelina
