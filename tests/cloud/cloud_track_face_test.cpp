// The picture in a playing cloud song's tags: read by ranges from the loopback stand-in once per
// run, kept in the artwork cache and served from it afterwards; formats without tag pictures and
// tracks that are not cloud songs ask nothing.

#include "app/core/network/cloud_http_client.h"
#include "app/features/cloud/data/cloud_track_face.h"
#include "app/features/cloud/data/http_range_source.h"
#include "support/https_stand_in.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace torvelina::cloud {
namespace {

using testing_support::HttpsStandIn;
using testing_support::runTask;
using testing_support::StandInAnswer;
using testing_support::StandInRequest;

// Checks that CloudTrackFace gets the picture out of a remote FLAC with a few range requests and
// does not ask again. flacWithPicture() assembles the file with be32(), the server hands out
// slices of it, and resolve() returns the path of the stored picture or nothing. Each call of
// face() makes a fresh resolver over the same `support` folder, so two resolvers share only what
// is on disk. The server's request count shows what was really asked.
QByteArray be32(quint32 value) {
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

// The metadata of a FLAC: STREAMINFO, then a PICTURE block holding `picture`; audio frames after.
QByteArray flacWithPicture(const QByteArray& picture) {
    QByteArray out("fLaC");
    // Block type 0 and a length of 0x22, which is 34 and must match the 34 bytes that follow. The
    // explicit size of 4 is needed because the literal starts with a zero byte.
    out += QByteArray("\x00\x00\x00\x22", 4) + QByteArray(34, '\x01');
    // The fields in FLAC order: picture type, MIME length and text, description length, width,
    // height, colour depth, palette size, data length, data. The 10 is the length of "image/jpeg"
    // and has to change with it.
    QByteArray block = be32(3) + be32(10) + "image/jpeg" + be32(0) + be32(1) + be32(1) + be32(24) + be32(0) +
                       be32(quint32(picture.size())) + picture;
    // The high bit marks the last metadata block; 6 is the type for a picture.
    out += char(0x80 | 6);
    // Block lengths are 24 bits wide, so the top byte of the four is dropped. With the 60,004-byte
    // picture used below the block is 60,046 bytes, written as 00 EA 8E.
    out += be32(quint32(block.size())).mid(1);
    out += block;
    return out + QByteArray(200'000, '\x55');
}

class CloudTrackFaceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.listening()); }
    CloudTrackFace face() {
        return CloudTrackFace(CloudArtworkCache(*client, support.path()), [this](const QUrl& url) {
            return std::unique_ptr<audio::ByteRangeSource>(std::make_unique<HttpRangeSource>(*client, url));
        });
    }
    playback::Track track(const QString& name) const {
        playback::Track t;
        // The id marks the track as a cloud song and the path says where its bytes are. The tests
        // below spoil one of the two at a time.
        t.id = QStringLiteral("cloud:https://disk.example/d/a#/") + name;
        t.filePath = QStringLiteral("https://") + server.authority() + QStringLiteral("/") + name;
        return t;
    }

    QTemporaryDir support;
    HttpsStandIn server;
    std::unique_ptr<CloudHttpClient> client = CloudHttpClient::create(HttpsStandIn::caPem());
};

TEST_F(CloudTrackFaceTest, APictureIsReadByRangesOnceAndThenServedFromTheCache) {
    const QByteArray picture = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(60'000, 'p');
    const QByteArray file = flacWithPicture(picture);
    server.setHandler([&](const StandInRequest& r) {
        if (r.path == QLatin1String("/song.flac")) return StandInAnswer::ranged(r, file);
        return StandInAnswer::withStatus(404);
    });
    CloudTrackFace first = face();
    const std::optional<QString> path = runTask(first.resolve(track(QStringLiteral("song.flac"))));
    ASSERT_TRUE(path);
    QFile kept(*path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), picture);
    EXPECT_LE(server.requests().size(), 4);
    for (const StandInRequest& request : server.requests()) EXPECT_TRUE(request.header("range").startsWith("bytes="));

    const qsizetype asked = server.requests().size();
    // Nothing in memory passes from `first` to this resolver, so an equal path with no new request
    // can only come from the folder they share.
    CloudTrackFace later = face();  // a later run finds it on disk
    EXPECT_EQ(runTask(later.resolve(track(QStringLiteral("song.flac")))), path);
    EXPECT_EQ(server.requests().size(), asked);
}

TEST_F(CloudTrackFaceTest, NothingIsAskedForOtherFormatsOtherTracksOrATrackTriedBefore) {
    // The 404 would also give an empty result, so the proof for the three tracks below is the
    // request count of 0. They fail for different reasons: a format that is not read, a path that
    // is not a web address, and an id without the cloud prefix.
    server.setHandler([](const StandInRequest&) { return StandInAnswer::withStatus(404); });
    CloudTrackFace resolver = face();
    EXPECT_EQ(runTask(resolver.resolve(track(QStringLiteral("song.ogg")))), std::nullopt);
    playback::Track local = track(QStringLiteral("a.flac"));
    local.filePath = QStringLiteral("/music/a.flac");
    EXPECT_EQ(runTask(resolver.resolve(local)), std::nullopt);
    playback::Track library = track(QStringLiteral("b.flac"));
    library.id = QStringLiteral("/music/b.flac");
    EXPECT_EQ(runTask(resolver.resolve(library)), std::nullopt);
    EXPECT_EQ(server.requests().size(), 0);

    EXPECT_EQ(runTask(resolver.resolve(track(QStringLiteral("missing.flac")))), std::nullopt);
    const qsizetype asked = server.requests().size();
    EXPECT_GE(asked, 1);
    // The same resolver on purpose: it remembers the failed try itself, as no picture was stored.
    EXPECT_EQ(runTask(resolver.resolve(track(QStringLiteral("missing.flac")))), std::nullopt);
    EXPECT_EQ(server.requests().size(), asked) << "a failed song is not read again this run";

    EXPECT_EQ(CloudTrackFace::cacheKeyFor(QStringLiteral("cloud:l#/x.mp3")), QStringLiteral("cloud:l#/x.mp3#embedded"));
    // The extension is taken after the last slash or backslash and lowercased, so the dot in
    // "Sub.dir" is passed over. In the next check the name is nothing but ".flac", whose leading
    // dot starts no extension.
    EXPECT_EQ(CloudTrackFace::extensionOf(QStringLiteral("cloud:https://l/d#/Sub.dir\\01 A.FLAC")), QStringLiteral(".flac"));
    EXPECT_EQ(CloudTrackFace::extensionOf(QStringLiteral("cloud:https://l/d#/sub.dir/.flac")), QString());
}

}  // namespace
}  // namespace torvelina::cloud
