// Which reader takes a link and what it reads from it, without a request: the service order, the
// folder ids, weblinks, tokens and buckets, and the addresses built from them.

#include "app/core/network/beeline_cloud_public_reader.h"
#include "app/core/network/cloud_folder_failure.h"
#include "app/core/network/cloud_folder_service.h"
#include "app/core/network/cloud_http_client.h"
#include "app/core/network/cloud_request.h"
#include "app/core/network/google_drive_links.h"
#include "app/core/network/google_drive_public_reader.h"
#include "app/core/network/mail_ru_cloud_public_reader.h"
#include "app/core/network/s3_public_reader.h"
#include "app/core/network/yandex_disk_public_reader.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

QUrl url(const char* text) { return QUrl(QString::fromUtf8(text)); }

TEST(CloudLinks, TheFirstReaderThatUnderstandsALinkTakesItAndPlainHttpIsUnderstoodByNone) {
    auto client = CloudHttpClient::create();
    const CloudHosts hosts = CloudHosts::builtIn();
    CloudFolderService service(*client, hosts);
    const struct {
        const char* link;
        // The expected class of the chosen reader, or null when no reader may take the link. It is
        // a pointer because std::type_info cannot be copied.
        const std::type_info* reader;
    } rows[] = {
        {"https://disk.yandex.ru/d/AbCd", &typeid(YandexDiskPublicReader)},
        {"https://YADI.SK/d/AbCd", &typeid(YandexDiskPublicReader)},
        {"https://disk.yandex.ru:443/d/AbCd", &typeid(YandexDiskPublicReader)},
        {"https://drive.google.com/drive/folders/ABC", &typeid(GoogleDrivePublicReader)},
        {"https://docs.google.com/folderview?id=ABC", &typeid(GoogleDrivePublicReader)},
        {"https://cloud.mail.ru/public/AbC/xyz/", &typeid(MailRuCloudPublicReader)},
        {"https://cloud.beeline.ru/fs/TOKEN", &typeid(BeelineCloudPublicReader)},
        {"https://s3.eu-west-1.amazonaws.com/bucket/music/", &typeid(S3PublicReader)},
        {"https://bucket.s3.eu-west-1.amazonaws.com/", &typeid(S3PublicReader)},
        {"https://storage.yandexcloud.net/bucket", &typeid(S3PublicReader)},
        {"http://disk.yandex.ru/d/AbCd", nullptr},
        {"http://s3.amazonaws.com/bucket/", nullptr},
        {"https://drive.google.com/drive/my-drive", nullptr},
        {"https://cloud.mail.ru/public/", nullptr},
        {"https://cloud.beeline.ru/links/fs/", nullptr},
        {"https://cloud.beeline.ru/fs/..", nullptr},
        {"https://s3.amazonaws.com/", nullptr},
        {"https://example.com/album/", nullptr},
    };
    for (const auto& row : rows) {
        CloudFolderReader* reader = service.readerFor(url(row.link));
        // Checked for every row, including those where no reader is expected; the streamed link
        // names the row that failed.
        EXPECT_EQ(service.canRead(url(row.link)), row.reader != nullptr) << row.link;
        // Dereferencing a null pointer inside typeid throws std::bad_typeid, so both pointers are
        // tested first.
        if (row.reader && reader) {
            // Dereferencing gives the class of the object itself; typeid of the pointer would be
            // the same for every row.
            EXPECT_EQ(typeid(*reader), *row.reader) << row.link;
        }
    }
}

TEST(CloudLinks, ALinkNoReaderTakesFailsAsNotSupportedWithoutARequest) {
    auto client = CloudHttpClient::create();
    CloudFolderService service(*client, CloudHosts::builtIn());
    // The host is one the table above accepts over https, so the scheme alone is what makes this
    // link unsupported.
    const Result<CloudFolder> folder =
        testing_support::runTask(service.read(QUrl(QStringLiteral("http://disk.yandex.ru/d/x"))));
    // A failed ASSERT leaves the test here, before error() is read from a result that has none.
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(CloudFolderError::of(folder.error()), (CloudFolderError{CloudFolderFailure::notSupported, {}}));
    // The same refusal holds for a single file's address, even though a path is given with the
    // link.
    const Result<QString> link =
        testing_support::runTask(service.freshLink(QUrl(QStringLiteral("https://example.com/a")), QStringLiteral("a")));
    ASSERT_FALSE(link.ok());
    EXPECT_EQ(CloudFolderError::of(link.error()), (CloudFolderError{CloudFolderFailure::notSupported, {}}));
}

TEST(CloudLinks, EachServiceFindsItsPartOfTheLink) {
    EXPECT_EQ(google_drive_links::folderIdOf(url("https://drive.google.com/drive/folders/ABC")), QStringLiteral("ABC"));
    EXPECT_EQ(google_drive_links::folderIdOf(url("https://drive.google.com/open?id=ABC")), QStringLiteral("ABC"));
    // The folders route with nothing after it yields no value, not an empty id.
    EXPECT_FALSE(google_drive_links::folderIdOf(url("https://drive.google.com/drive/folders/")));

    // The weblink is everything after /public/ with the closing slash dropped, so two segments
    // stay joined as "AbC/xyz".
    EXPECT_EQ(MailRuCloudPublicReader::weblinkOf(url("https://cloud.mail.ru/public/AbC/xyz/")), QStringLiteral("AbC/xyz"));
    EXPECT_FALSE(MailRuCloudPublicReader::weblinkOf(url("https://cloud.mail.ru/public/")));

    EXPECT_EQ(BeelineCloudPublicReader::tokenOf(url("https://cloud.beeline.ru/fs/TOKEN")), QStringLiteral("TOKEN"));
    EXPECT_EQ(BeelineCloudPublicReader::tokenOf(url("https://cloud.beeline.ru/links/TOKEN")), QStringLiteral("TOKEN"));
    // After /links/ the segment "fs" belongs to the route: the token of links/fs/T2 is "T2", and
    // links/fs alone has no token.
    EXPECT_EQ(BeelineCloudPublicReader::tokenOf(url("https://cloud.beeline.ru/links/fs/T2")), QStringLiteral("T2"));
    EXPECT_FALSE(BeelineCloudPublicReader::tokenOf(url("https://cloud.beeline.ru/links/fs")));

    auto client = CloudHttpClient::create();
    const S3PublicReader s3(*client, CloudHosts::builtIn());
    // In this form the first path segment is the bucket, the base address keeps it without a
    // closing slash, and the rest becomes the prefix with its slash.
    const QUrl pathStyle = url("https://s3.eu-west-1.amazonaws.com/bucket/music/");
    EXPECT_EQ(s3.bucketOf(pathStyle), QStringLiteral("bucket"));
    EXPECT_EQ(s3.baseOf(pathStyle), QStringLiteral("https://s3.eu-west-1.amazonaws.com/bucket"));
    EXPECT_EQ(s3.rootPrefixOf(pathStyle), QStringLiteral("music/"));
    // A link to the bare bucket has an empty prefix; QString() equals any empty string, null or
    // not.
    EXPECT_EQ(s3.rootPrefixOf(url("https://s3.eu-west-1.amazonaws.com/bucket")), QString());
    // Here the bucket is the first host label, so the base has no path and the whole path is the
    // prefix.
    const QUrl virtualHosted = url("https://tunes.s3.eu-west-1.amazonaws.com/live/");
    EXPECT_EQ(s3.bucketOf(virtualHosted), QStringLiteral("tunes"));
    EXPECT_EQ(s3.baseOf(virtualHosted), QStringLiteral("https://tunes.s3.eu-west-1.amazonaws.com"));
    EXPECT_EQ(s3.rootPrefixOf(virtualHosted), QStringLiteral("live/"));
}

TEST(CloudLinks, AddressesEncodeNamesAsURIComponents) {
    // An unencoded "&" in the name would end the filename parameter early, hence %26.
    EXPECT_EQ(google_drive_links::directLinkOf(QStringLiteral("dl.example"), QStringLiteral("ID1"),
                                               QStringLiteral("Live & Loud")),
              QStringLiteral("https://dl.example/download?id=ID1&export=download&confirm=t&filename=Live%20%26%20Loud"));
    // Without a name the filename parameter is left out altogether.
    EXPECT_EQ(google_drive_links::directLinkOf(QStringLiteral("dl.example"), QStringLiteral("ID1")),
              QStringLiteral("https://dl.example/download?id=ID1&export=download&confirm=t"));
    // Slashes in a key stay as separators, while "#" and "?" are encoded, since raw they would
    // start a fragment or a query.
    EXPECT_EQ(S3PublicReader::linkTo(QStringLiteral("https://h/b"), QStringLiteral("a b/c#d?.mp3")),
              QStringLiteral("https://h/b/a%20b/c%23d%3F.mp3"));
    EXPECT_EQ(cloud_request::queryOf({{QStringLiteral("public_key"), QStringLiteral("https://x/?a=1&b")}}),
              QStringLiteral("public_key=https%3A%2F%2Fx%2F%3Fa%3D1%26b"));
    // Within one segment the slash is encoded too, so "../x?y" cannot climb a level. Dots stay as
    // they are, which is why a lone ".." gives no value.
    EXPECT_EQ(cloud_request::pathSegment(QStringLiteral("../x?y")), QStringLiteral("..%2Fx%3Fy"));
    EXPECT_FALSE(cloud_request::pathSegment(QStringLiteral("..")));
    // An https address passes through unchanged; the http and file schemes below yield no value.
    EXPECT_EQ(cloud_request::httpsAddress(QStringLiteral("https://h/x")), QStringLiteral("https://h/x"));
    EXPECT_FALSE(cloud_request::httpsAddress(QStringLiteral("http://h/x")));
    EXPECT_FALSE(cloud_request::httpsAddress(QStringLiteral("file:///etc/passwd")));
}

}  // namespace
}  // namespace torvelina
