// The cloud artwork cache in a temporary support folder: which bytes count as a picture, the size
// limit at its edge, the first writer winning, a damaged entry replaced, and downloads that are
// refused or stopped at the limit.

#include "app/core/network/cloud_artwork_cache.h"
#include "app/core/network/cloud_http_client.h"
#include "support/https_stand_in.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace torvelina {
namespace {

using testing_support::HttpsStandIn;
using testing_support::runTask;
using testing_support::StandInAnswer;
using testing_support::StandInRequest;

// Pictures are put into a cache in a temporary folder, either directly with store or over https
// with fetch, and then looked for both through the cache and on disk. A key names an entry, and
// the calls answer with the entry's path or with nothing when the bytes are refused. The fixture
// ties together a local server, a client that talks to it and the cache that uses the client.
// Files are counted at the end of a case, because a refused picture must leave nothing behind.
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The size includes the three leading bytes, so it must be at least 3, and jpegOf(kMaxBytes) lies
// exactly on the limit. Different fill letters show which of several writers' bytes were kept.
QByteArray jpegOf(qsizetype size, char fill = 'j') { return QByteArray("\xFF\xD8\xFF", 3) + QByteArray(size - 3, fill); }

// A file that cannot be opened reads as empty, so comparing with a non-empty picture also catches
// a missing file.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Members are built in the order they are declared: the cache needs the client and the support
// path, so it comes last and is destroyed first. Each test gets a new fixture and so starts with
// an empty cache.
class CloudArtworkCacheTest : public ::testing::Test {
protected:
    QStringList filesInCache() const { return QDir(cache.folder()).entryList(QDir::Files); }
    QUrl onServer(const QString& path) const { return QUrl(QStringLiteral("https://") + server.authority() + path); }

    QTemporaryDir support;
    HttpsStandIn server;
    std::unique_ptr<CloudHttpClient> client = CloudHttpClient::create(HttpsStandIn::caPem());
    CloudArtworkCache cache{*client, support.path()};
};

TEST_F(CloudArtworkCacheTest, OnlyPicturesUpTo12MiBAreKept) {
    // The WebP and RIFF rows state their length of 16, because the header contains zero bytes at
    // which a plain string would end. The row names serve as keys, so every row has an entry of
    // its own.
    const struct {
        const char* name;
        QByteArray bytes;
        bool kept;
    } rows[] = {
        {"a JPEG of exactly 12 MiB", jpegOf(CloudArtworkCache::kMaxBytes), true},
        {"one byte more", jpegOf(CloudArtworkCache::kMaxBytes + 1), false},
        {"a PNG", kPngSignature + QByteArray(100, 'p'), true},
        {"a PNG of 7 bytes", kPngSignature.left(7), false},
        {"a WebP", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), true},
        {"a RIFF without WEBP", QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16), false},
        {"a GIF", QByteArray("GIF89a") + QByteArray(40, 'g'), false},
        {"nothing", QByteArray(), false},
    };
    for (const auto& row : rows) {
        const QString key = QString::fromUtf8(row.name);
        const std::optional<QString> path = runTask(cache.store(row.bytes, key));
        EXPECT_EQ(path.has_value(), row.kept) << row.name;
        if (path) {
            EXPECT_EQ(*path, cache.entryPath(key, QStringLiteral(".img")));
            EXPECT_EQ(contentsOf(*path), row.bytes) << row.name;
        }
        // The lookup must agree with the store: the same path for a kept picture, nothing for a
        // refused one.
        EXPECT_EQ(runTask(cache.lookup(key)), path) << row.name;
    }
    // The JPEG at the limit, the PNG and the WebP are left.
    EXPECT_EQ(filesInCache().size(), 3) << filesInCache().join(QLatin1Char(' ')).toStdString();
    // Even a key of one letter gives a name of 64 characters before the four of ".img".
    EXPECT_EQ(QFileInfo(cache.entryPath(QStringLiteral("k"), QStringLiteral(".img"))).fileName().size(), 64 + 4);
}

TEST_F(CloudArtworkCacheTest, TheFirstWriterWinsAndADamagedEntryIsReplaced) {
    // The key holds colons, slashes and hashes, so it could not serve as a file name as it stands.
    const QString key = QStringLiteral("cloud:https://disk.example/d/x#/01.flac#embedded");
    const std::optional<QString> first = runTask(cache.store(jpegOf(100, 'a'), key));
    ASSERT_TRUE(first);
    EXPECT_EQ(runTask(cache.store(jpegOf(200, 'b'), key)), first);
    EXPECT_EQ(contentsOf(*first), jpegOf(100, 'a')) << "a usable entry is never written again";

    // The file is closed before the lookup, so that the bad bytes have really reached the disk.
    QFile damaged(*first);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("half a pic");
    damaged.close();
    EXPECT_EQ(runTask(cache.lookup(key)), std::nullopt) << "a damaged file is never handed out";
    // The path stays the same while the bytes change: the first writer wins only as long as its
    // file is a usable picture.
    EXPECT_EQ(runTask(cache.store(jpegOf(300, 'c'), key)), first);
    EXPECT_EQ(contentsOf(*first), jpegOf(300, 'c'));

    // Two stores of a new key under way at once leave one whole picture and no temporary file.
    const QString both = QStringLiteral("both");
    // Both tasks are created before either is awaited. Awaiting the first straight away would only
    // repeat the one-after-the-other case above.
    auto one = cache.store(jpegOf(5000, 'x'), both);
    auto two = cache.store(jpegOf(6000, 'y'), both);
    const std::optional<QString> a = runTask(std::move(one));
    const std::optional<QString> b = runTask(std::move(two));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    const QByteArray kept = contentsOf(*a);
    // Either writer may win. The different lengths and letters make a mixture of the two fail both
    // comparisons.
    EXPECT_TRUE(kept == jpegOf(5000, 'x') || kept == jpegOf(6000, 'y'));
    EXPECT_EQ(filesInCache().filter(QStringLiteral(".tmp")), QStringList());
}

TEST_F(CloudArtworkCacheTest, DownloadsAreKeptUnderTheirSafeExtensionOnlyWhenWholePictures) {
    const QByteArray png = kPngSignature + QByteArray(500, 'p');
    // At 48 MiB the body is four times the limit, which leaves ample room to see the download stop
    // early.
    const QByteArray big = jpegOf(48 * 1024 * 1024);
    server.setHandler([&](const StandInRequest& r) {
        if (r.path == QLatin1String("/cover.JPEG")) return StandInAnswer{200, jpegOf(400), "image/jpeg"};
        if (r.path == QLatin1String("/art.png")) return StandInAnswer{200, png, "image/png"};
        if (r.path == QLatin1String("/big.jpg"))
            return StandInAnswer{200, big, "image/jpeg", StandInAnswer::Body::paced};
        if (r.path == QLatin1String("/empty.jpg")) return StandInAnswer{200, {}, "image/jpeg"};
        if (r.path == QLatin1String("/page.jpg")) return StandInAnswer{200, "<html>", "text/html"};
        return StandInAnswer::withStatus(404);
    });
    // The extension comes from the name passed in, here ".JPEG" turned into ".jpg", and the
    // announced 400 bytes match the body.
    const std::optional<QString> cover =
        runTask(cache.fetch(QStringLiteral("k1"), QStringLiteral("cover.JPEG"), 400, onServer(QStringLiteral("/cover.JPEG"))));
    ASSERT_TRUE(cover);
    EXPECT_EQ(*cover, cache.entryPath(QStringLiteral("k1"), QStringLiteral(".jpg")));
    const qsizetype asked = server.requests().size();
    EXPECT_EQ(runTask(cache.fetch(QStringLiteral("k1"), QStringLiteral("cover.JPEG"), 400, onServer(QStringLiteral("/cover.JPEG")))),
              cover);
    EXPECT_EQ(server.requests().size(), asked) << "a kept entry is not downloaded again";
    // The name "art" has no extension, so the entry ends in ".img" although the address ends in
    // ".png". An announced size of 0 does not prevent the download.
    EXPECT_EQ(runTask(cache.fetch(QStringLiteral("k2"), QStringLiteral("art"), 0, onServer(QStringLiteral("/art.png")))),
              cache.entryPath(QStringLiteral("k2"), QStringLiteral(".img")));

    // Four ways to fail: an error status, an empty body, a page instead of a picture, and a
    // picture past the limit.
    for (const char* path : {"/missing.jpg", "/empty.jpg", "/page.jpg", "/big.jpg"})
        EXPECT_EQ(runTask(cache.fetch(QString::fromLatin1(path), QStringLiteral("x.jpg"), 0, onServer(QString::fromLatin1(path)))),
                  std::nullopt)
            << path;
    // The bound is 24 MiB and not 12, since bytes already on their way when the client stops count
    // as sent.
    EXPECT_LT(server.bodyBytesSent(), 24 * 1024 * 1024) << "a body past the limit is not read to its end";
    const qsizetype before = server.requests().size();
    // This address gave a good picture above, so only the announced size can be the reason for the
    // refusal.
    EXPECT_EQ(runTask(cache.fetch(QStringLiteral("k3"), QStringLiteral("x.jpg"), CloudArtworkCache::kMaxBytes + 1,
                                  onServer(QStringLiteral("/cover.JPEG")))),
              std::nullopt);
    EXPECT_EQ(server.requests().size(), before) << "an announced size past the limit is not asked";
    // Only k1 and k2 have files; the failed downloads left none, not even a partial one.
    EXPECT_EQ(filesInCache().size(), 2);
}

TEST(CloudArtworkCacheNames, SafeExtensions) {
    // The last dot decides, so "a.tar.JPG" gives ".jpg". An extension outside the known ones, or
    // none at all, becomes ".img".
    const struct {
        const char* name;
        const char* extension;
    } rows[] = {{"a.JPEG", ".jpg"}, {"a.jpg", ".jpg"}, {"a.Png", ".png"}, {"a.webp", ".webp"},
                {"a.gif", ".img"},  {"cover", ".img"}, {"a.tar.JPG", ".jpg"}};
    for (const auto& row : rows)
        EXPECT_EQ(CloudArtworkCache::safeExtension(QString::fromUtf8(row.name)), QString::fromUtf8(row.extension)) << row.name;
}

}  // namespace
}  // namespace torvelina
