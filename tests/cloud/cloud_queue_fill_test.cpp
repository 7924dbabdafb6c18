// Cloud songs as tracks and the queue behind the chosen one: the plan and its batches, the fields
// of a track, a play through fake folder and player services, and a newer play stopping an older
// fill.

#include "app/core/network/cloud_folder_failure.h"
#include "app/features/cloud/domain/cloud_queue_fill.h"
#include "app/features/cloud/domain/cloud_track.h"
#include "app/features/cloud/presentation/providers/cloud_song_player.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QCoroTimer>

namespace torvelina::cloud {
namespace {

using namespace std::chrono_literals;

// Checks the way from a cloud listing to the player's queue: which songs are planned and in what
// batches, how one becomes a track, and how CloudSongPlayer puts both to work. The item builders
// make songs with or without an address of their own, which decides whether a song is queued at
// once or needs a fresh address first. FakeServices stands in for the folder service and the
// player and records what reaches them. A fill goes on after play has returned, so the player
// tests run the event loop before looking at the final queue.
CloudItem song(const QString& name, bool direct = false) {
    CloudItem item{name, QStringLiteral("/") + name, std::nullopt, 1000, false};
    if (direct) item.file = QStringLiteral("https://dl.example/") + name;
    return item;
}

// The number goes between prefix and extension: songs("s", 3) gives s0.flac, s1.flac and s2.flac.
QList<CloudItem> songs(const QString& prefix, int count, bool direct = false) {
    QList<CloudItem> list;
    for (int i = 0; i < count; ++i) list << song(prefix + QString::number(i) + QStringLiteral(".flac"), direct);
    return list;
}

QStringList names(const QList<CloudItem>& items) {
    QStringList out;
    for (const CloudItem& item : items) out << item.name;
    return out;
}

TEST(CloudQueueFill, PlansTheSongsAfterTheChosenOneThatCameWithoutAnAddress) {
    QList<CloudItem> mixed = {song(QStringLiteral("a"), true), song(QStringLiteral("b")), song(QStringLiteral("c"), true),
                              CloudItem{QStringLiteral("sub"), QStringLiteral("/sub"), std::nullopt, 0, true},
                              song(QStringLiteral("d"))};
    // Index 4 is "d". The optional now holds a value, so asking whether it has one is not enough
    // to tell that the address is missing.
    mixed[4].file = QString();  // an empty address counts as none
    const struct {
        QList<CloudItem> songs;
        // It may lie outside the list: -3 plans the same as 0, and 99 plans nothing.
        qsizetype index;
        // From index 1 of the mixed list this is 1, because "c" has an address and "sub" is a
        // folder. Of 101 songs, 100 follow the chosen one, yet the plan stops at 60.
        qsizetype planned;
        QString first;
    } rows[] = {
        {{}, 0, 0, {}},
        {mixed, 0, 2, QStringLiteral("b")},
        {mixed, -3, 2, QStringLiteral("b")},
        {mixed, 1, 1, QStringLiteral("d")},
        {mixed, 4, 0, {}},
        {mixed, 99, 0, {}},
        {songs(QStringLiteral("s"), 101), 0, 60, QStringLiteral("s1.flac")},
        {songs(QStringLiteral("s"), 101, true), 0, 0, {}},
    };
    for (const auto& row : rows) {
        const QList<CloudItem> plan = CloudQueueFill::plan(row.songs, row.index);
        EXPECT_EQ(plan.size(), row.planned) << row.index;
        // value(0) on an empty plan returns a default item with an empty name, so rows that plan
        // nothing need no branch.
        EXPECT_EQ(plan.value(0).name, row.first) << row.index;
    }
    EXPECT_EQ(names(CloudQueueFill::plan(mixed, 0)), QStringList({QStringLiteral("b"), QStringLiteral("d")}));
}

TEST(CloudQueueFill, BatchesAreGroupsOfFourInOrder) {
    const struct {
        int count;
        // The last batch may be short, as in 9 giving 4, 4 and 1, and no songs give no batches at
        // all. The parentheses in the 60 row make fifteen fours; braces would make a list of two
        // numbers.
        QList<qsizetype> sizes;
    } rows[] = {{0, {}}, {1, {1}}, {4, {4}}, {9, {4, 4, 1}}, {60, QList<qsizetype>(15, 4)}};
    for (const auto& row : rows) {
        QList<qsizetype> sizes;
        QStringList order;
        for (const auto& batch : CloudQueueFill::batches(songs(QStringLiteral("s"), row.count))) {
            sizes << batch.size();
            // The batches are laid end to end so that the comparison below catches a song that is
            // lost, repeated or moved.
            order << names(batch);
        }
        EXPECT_EQ(sizes, row.sizes) << row.count;
        EXPECT_EQ(order, names(songs(QStringLiteral("s"), row.count)));
    }
}

TEST(CloudTrack, FieldsComeFromTheManifestEntryThenTheReleaseThenTheLabel) {
    CloudTrackContext context;
    context.link = QUrl(QStringLiteral("https://disk.example/d/AbC"));
    context.albumLabel = QStringLiteral("Shared album");
    // The context has no manifest and no cover yet, so this track shows the last fallbacks: artist
    // and album both take the label.
    const playback::Track bare = cloudTrackFor(song(QStringLiteral("01 Intro.mp3")), QStringLiteral("https://x/1"), context);
    // The id joins the link and the song's path with "#", so equal paths in two shares still get
    // different ids.
    EXPECT_EQ(bare.id, QStringLiteral("cloud:https://disk.example/d/AbC#/01 Intro.mp3"));
    EXPECT_EQ(bare.title, QStringLiteral("01 Intro"));
    EXPECT_EQ(bare.artist, QStringLiteral("Shared album"));
    EXPECT_EQ(bare.album, QStringLiteral("Shared album"));
    EXPECT_EQ(bare.filePath, QStringLiteral("https://x/1"));
    // An unknown length is 0, whereas an unknown cover is an empty optional.
    EXPECT_EQ(bare.durationInSeconds, 0);
    EXPECT_EQ(bare.albumArtPath, std::nullopt);
    // Nothing stands before the dot, so cutting the extension would leave an empty title; the
    // whole name is kept.
    EXPECT_EQ(cloudTrackTitleOf(QStringLiteral(".flac")), QStringLiteral(".flac"));
    EXPECT_EQ(cloudTrackTitleOf(QStringLiteral("no dot")), QStringLiteral("no dot"));
    // A folder without a name is labelled with the host of its link.
    EXPECT_EQ(cloudAlbumLabel(CloudFolder{}, context.link), QStringLiteral("disk.example"));

    // The entry is found although its file sits under CD1/ and the song's path does not. It has
    // its own year but no artist or genre, so those two must come from the release.
    context.manifest = CloudAlbumManifest::tryParse(R"({"schema":"torvelina.album",
        "release":{"title":"Release","albumArtist":"Band","year":2001,"genre":"Jazz"},
        "tracks":[{"file":"CD1/02 Song.flac","title":"Song","durationMs":187999,"disc":1,"number":2,"year":2003}]})");
    ASSERT_TRUE(context.manifest);
    context.cover = QStringLiteral("/covers/front.jpg");
    // Pictures are looked up by the song's path with its leading slash, and one found there wins
    // over the folder's cover.
    context.songPictures.insert(QStringLiteral("/02 Song.flac"), QStringLiteral("/covers/own.jpg"));
    const playback::Track known = cloudTrackFor(song(QStringLiteral("02 Song.flac")), QStringLiteral("https://x/2"), context);
    EXPECT_EQ(known.title, QStringLiteral("Song"));
    EXPECT_EQ(known.artist, QStringLiteral("Band"));
    EXPECT_EQ(known.album, QStringLiteral("Release"));
    // 187999 ms is cut to whole seconds, not rounded up to 188.
    EXPECT_EQ(known.durationInSeconds, 187);
    EXPECT_EQ(known.year, 2003);
    EXPECT_EQ(known.genre, QStringLiteral("Jazz"));
    EXPECT_EQ(known.discNumber, 1);
    EXPECT_EQ(known.trackNumber, 2);
    EXPECT_EQ(known.albumArtPath, QStringLiteral("/covers/own.jpg"));
    // This song has no manifest entry: it takes the year and cover of the whole release, but no
    // track number.
    const playback::Track other = cloudTrackFor(song(QStringLiteral("03 x.flac")), QStringLiteral("https://x/3"), context);
    EXPECT_EQ(other.albumArtPath, QStringLiteral("/covers/front.jpg"));
    EXPECT_EQ(other.year, 2001);
    EXPECT_EQ(other.trackNumber, std::nullopt);
}

// The player's queue as setPlaylist and addToQueue leave it, and fresh addresses that take a while.
struct FakeServices {
    QStringList queue;
    // Each path asked for, in order, including those that are then refused.
    QStringList asked;
    // Stays -1 until setPlaylist has been called.
    int index = -1;

    // A static coroutine with its path by value: the frame holds its own copy across the wait. It
    // keeps a pointer into the fake, so the fake must outlive the wait.
    static QCoro::Task<Result<QString>> slowLink(QString path, QStringList* asked) {
        asked->append(path);
        QTimer wait;
        wait.start(20ms);
        // Control returns to the event loop here, which lets a second play start while addresses
        // are still pending.
        co_await wait;
        if (path.contains(QLatin1String("refused"))) co_return CloudFolderError{CloudFolderFailure::notFound, {}}.toError();
        co_return QStringLiteral("https://fresh.example") + path;
    }
    // Replaces the whole queue, unlike appended below, which adds behind what is there.
    static QCoro::Task<> started(QList<playback::Track> tracks, int index, FakeServices* self) {
        self->queue.clear();
        for (const auto& track : tracks) self->queue << track.filePath;
        self->index = index;
        co_return;
    }
    static QCoro::Task<> appended(playback::Track track, FakeServices* self) {
        self->queue << track.filePath;
        co_return;
    }
    CloudPlayServices services() {
        CloudPlayServices s;
        // The lambdas are plain functions that hand their arguments to the static coroutines, so
        // no suspended frame depends on a closure. They do capture this, so the fake must not move
        // or die before the player.
        s.freshLink = [this](QUrl, QString path) { return slowLink(path, &asked); };
        s.setPlaylist = [this](QList<playback::Track> tracks, int i) { return started(std::move(tracks), i, this); };
        s.addToQueue = [this](playback::Track track) { return appended(std::move(track), this); };
        return s;
    }
};

CloudPlayRequest requestOf(QList<CloudItem> list, qsizetype index) {
    CloudPlayRequest request;
    request.songs = std::move(list);
    request.index = index;
    request.context.link = QUrl(QStringLiteral("https://disk.example/d/a"));
    request.context.albumLabel = QStringLiteral("A");
    return request;
}

TEST(CloudSongPlayer, TheQueueStartsWithTheDirectSongsAndIsFilledBehindTheChosenOne) {
    FakeServices fake;
    CloudSongPlayer player(fake.services());
    QList<CloudItem> list = {song(QStringLiteral("d0"), true), song(QStringLiteral("n1")), song(QStringLiteral("n2")),
                             song(QStringLiteral("d3"), true), song(QStringLiteral("refused4")), song(QStringLiteral("n5")),
                             song(QStringLiteral("n6")), song(QStringLiteral("n7"))};
    EXPECT_EQ(testing_support::runTask(player.play(requestOf(list, 1))), CloudPlayOutcome::started);
    // Read right after play, before the fill has added anything: the direct songs and the chosen
    // one, in folder order.
    EXPECT_EQ(fake.queue, QStringList({QStringLiteral("https://dl.example/d0"), QStringLiteral("https://fresh.example/n1"),
                                       QStringLiteral("https://dl.example/d3")}));
    // The position in this shorter queue: "d0" stands before the chosen "n1".
    EXPECT_EQ(fake.index, 1);
    // Runs the event loop for up to 5 s. Three songs are queued, five are planned and "refused4"
    // drops out, which makes 7.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.queue.size() == 7; }, 5000)) << fake.queue.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(fake.queue.mid(3), QStringList({QStringLiteral("https://fresh.example/n2"), QStringLiteral("https://fresh.example/n5"),
                                              QStringLiteral("https://fresh.example/n6"), QStringLiteral("https://fresh.example/n7")}));
    // One question for "n1" and five for the planned songs, the refused one among them.
    EXPECT_EQ(fake.asked.size(), 6) << "the chosen one, then two batches of four";

    // When the chosen song itself gets no address, the play ends with noLink.
    CloudPlayRequest none = requestOf({song(QStringLiteral("refused"))}, 0);
    EXPECT_EQ(testing_support::runTask(player.play(none)), CloudPlayOutcome::noLink);
}

TEST(CloudSongPlayer, ASecondPlayWhileTheFirstFillRunsLeavesOnlyTheSecondQueuesSongs) {
    FakeServices fake;
    CloudSongPlayer player(fake.services());
    EXPECT_EQ(testing_support::runTask(player.play(requestOf(songs(QStringLiteral("first"), 20), 0))), CloudPlayOutcome::started);
    // The first fill now waits for its first batch's addresses; the second folder plans nothing.
    EXPECT_EQ(testing_support::runTask(player.play(requestOf(songs(QStringLiteral("second"), 3, true), 2))),
              CloudPlayOutcome::started);
    // Ample beside 20 ms an address: a first fill still running would have added its songs by now.
    QTest::qWait(300);
    EXPECT_EQ(fake.queue, QStringList({QStringLiteral("https://dl.example/second0.flac"), QStringLiteral("https://dl.example/second1.flac"),
                                       QStringLiteral("https://dl.example/second2.flac")}));
    EXPECT_EQ(fake.index, 2);
}

}  // namespace
}  // namespace torvelina::cloud
