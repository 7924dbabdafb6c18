/*
 * Exercises the image loader on files written to a temporary folder and on answers from a small
 * local HTTP server. A request names a source and a side length, the decode happens later, and the
 * loaded signal and cached() then tell the outcome. cached() has three answers that the tests keep
 * apart: no value while nothing is known, a null image for a remembered failure, and a picture.
 * waitForIdle() stands between request and check, because the result is not there before it
 * returns.
 */
#include "app/shared/images/sized_image_loader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// A failed write is reported here, so that it is not mistaken for a decoding fault in the test
// that uses the path.
QString writePng(const QTemporaryDir& dir, const QString& name, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

QByteArray pngBytes(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    // The buffer writes straight into the byte array, so the array holds the finished PNG once
    // save() returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(SizedImageLoaderTest, DecodesWithTheShorterSideAtTheAskedSize) {
    QTemporaryDir dir;
    struct Case {
        QSize stored;
        int side;
        QSize decoded;
    };
    // The shorter side decides the scale: for 1000 x 500 at 224 the factor is 224 / 500 = 0.448,
    // giving 448 x 224. A picture already smaller than asked, like 100 x 80, is not enlarged.
    for (const Case& c : {Case{{1000, 500}, 224, {448, 224}}, Case{{500, 1000}, 224, {224, 448}},
                          Case{{100, 80}, 224, {100, 80}}, Case{{512, 512}, 512, {512, 512}}}) {
        const QString path = writePng(dir, QStringLiteral("p.png"), c.stored, Qt::red);
        EXPECT_EQ(SizedImageLoader::decodeFile(path, c.side).size(), c.decoded) << c.stored.width();
    }
}

TEST(SizedImageLoaderTest, AnswersOnlyAfterTheDecodeAndKeepsThePicture) {
    QTemporaryDir dir;
    const QString path = writePng(dir, QStringLiteral("cover.png"), {800, 800}, Qt::blue);
    SizedImageLoader loader;
    QSignalSpy loaded(&loader, &SizedImageLoader::loaded);
    // get() never waits for the decode: with nothing cached it starts one and answers with no
    // value.
    EXPECT_FALSE(loader.get(path, 224).has_value());
    EXPECT_FALSE(loader.get(path, 224).has_value());  // asked twice, decoded once
    loader.waitForIdle();
    // One signal for two calls shows that the second joined the decode already under way. Its
    // arguments are the source and the side, which together identify a picture in the cache.
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.at(0).at(0).toString(), path);
    EXPECT_EQ(loaded.at(0).at(1).toInt(), 224);
    const auto image = loader.cached(path, 224);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(224, 224));
    EXPECT_EQ(image->pixelColor(10, 10), QColor(Qt::blue));
    // Another size is another picture.
    EXPECT_FALSE(loader.cached(path, 512).has_value());
}

TEST(SizedImageLoaderTest, RemembersAFailureSoItIsNotDecodedAgain) {
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    SizedImageLoader loader;
    QSignalSpy loaded(&loader, &SizedImageLoader::loaded);
    // Covers both a file whose content is no picture and a file that is not there; they have to
    // end in the same remembered failure.
    for (const QString& source : {broken, dir.filePath(QStringLiteral("missing.png"))}) {
        loader.request(source, 224);
        loader.waitForIdle();
        const auto image = loader.cached(source, 224);
        ASSERT_TRUE(image.has_value()) << source.toStdString();
        EXPECT_TRUE(image->isNull());
        // The failure is already cached, so this request must not start another decode. The signal
        // count after the loop shows it: two signals for four requests.
        loader.request(source, 224);
        loader.waitForIdle();
    }
    EXPECT_EQ(loaded.size(), 2);
    // No source at all is a failure at once.
    ASSERT_TRUE(loader.cached(QString(), 224).has_value());
    EXPECT_TRUE(loader.cached(QString(), 224)->isNull());
}

TEST(SizedImageLoaderTest, DecodesTheNewestRequestFirstAndDropsTheOldestPastTheQueueLimit) {
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        // The red value runs from 0 to 200 for the six files and so stays within the range of a
        // colour channel.
        paths << writePng(dir, QStringLiteral("%1.png").arg(i), {64, 64}, QColor(i * 40, 0, 0));
    }
    // A single worker makes the order of the signals the order in which requests were picked,
    // which several workers would blur.
    SizedImageLoader loader(SizedImageLoader::Limits{.cacheKiB = 1024, .workers = 1, .pendingMax = 3});
    QStringList order;
    QObject::connect(&loader, &SizedImageLoader::loaded, [&](const QString& source, int) { order << source; });
    // Trace: 0 goes to the worker, 1 to 5 queue up. With room for three, 4 pushes out 1 and 5
    // pushes out 2, leaving 3, 4 and 5. Asking for 3 again moves it to the front, so the rest runs
    // as 3, 5, 4.
    for (const QString& path : paths) loader.request(path, 32);
    // The first went to the one worker at once; of the five queued only the newest three stay.
    loader.request(paths[3], 32);  // asked again: now the most wanted
    loader.waitForIdle();
    EXPECT_EQ(order, (QStringList{paths[0], paths[3], paths[5], paths[4]}));
    // A dropped request leaves no entry at all, not a failure, so the picture can still be asked
    // for later.
    EXPECT_FALSE(loader.cached(paths[1], 32).has_value());
    EXPECT_FALSE(loader.cached(paths[2], 32).has_value());
}

TEST(SizedImageLoaderTest, DropPendingForgetsQueuedDecodes) {
    QTemporaryDir dir;
    const QString a = writePng(dir, QStringLiteral("a.png"), {64, 64}, Qt::red);
    const QString b = writePng(dir, QStringLiteral("b.png"), {64, 64}, Qt::red);
    SizedImageLoader loader(SizedImageLoader::Limits{.cacheKiB = 1024, .workers = 1, .pendingMax = 8});
    loader.request(a, 32);
    loader.request(b, 32);
    // Only b is still waiting; a has already gone to the one worker, and a decode that has started
    // is finished and cached.
    loader.dropPending();
    loader.waitForIdle();
    EXPECT_TRUE(loader.cached(a, 32).has_value());
    EXPECT_FALSE(loader.cached(b, 32).has_value());
    loader.request(b, 32);  // can be asked for again
    loader.waitForIdle();
    EXPECT_TRUE(loader.cached(b, 32).has_value());
}

// A one-shot HTTP server: answers every request with `status` and `body`.
class TinyHttpServer {
public:
    TinyHttpServer(QByteArray status, QByteArray body) : status_(std::move(status)), body_(std::move(body)) {
        // No port is given, so the system picks a free one and parallel test runs do not collide;
        // url() reads it back.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // An empty line ends the headers of an HTTP request, so the answer is sent only
                // after it has been seen.
                if (!socket->readAll().contains("\r\n\r\n")) return;
                socket->write("HTTP/1.1 " + status_ + "\r\nContent-Type: image/png\r\nContent-Length: " +
                              QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                // Closes only after the pending bytes are written, so the client gets the whole
                // body.
                socket->disconnectFromHost();
            });
        });
    }
    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path));
    }

private:
    QTcpServer server_;
    QByteArray status_;
    QByteArray body_;
};

TEST(SizedImageLoaderTest, LoadsNetworkPicturesAndTakesAnErrorAnswerAsAFailure) {
    EXPECT_TRUE(SizedImageLoader::isNetworkSource(QStringLiteral("https://example.org/a.jpg")));
    // The scheme at the start decides, not the word http somewhere in a local path.
    EXPECT_FALSE(SizedImageLoader::isNetworkSource(QStringLiteral("/music/http/a.jpg")));
    TinyHttpServer good("200 OK", pngBytes({600, 300}));
    TinyHttpServer missing("404 Not Found", "no");
    SizedImageLoader loader;
    loader.request(good.url("/cover.png"), 100);
    loader.request(missing.url("/cover.png"), 100);
    // The servers live in this thread and answer only while its events are handled, so waiting for
    // the loader has to keep the event loop running.
    loader.waitForIdle();
    const auto image = loader.cached(good.url("/cover.png"), 100);
    ASSERT_TRUE(image.has_value());
    // The size rule is the same as for files: 300 is the shorter side, so 600 x 300 at 100 becomes
    // 200 x 100.
    EXPECT_EQ(image->size(), QSize(200, 100));
    const auto failed = loader.cached(missing.url("/cover.png"), 100);
    ASSERT_TRUE(failed.has_value());
    EXPECT_TRUE(failed->isNull());
}

}  // namespace
}  // namespace torvelina
