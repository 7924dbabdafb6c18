// A song in a shared cloud folder plays as an ordinary track in the running program: a loopback
// stand-in of the Yandex Disk interface lists a folder of two generated FLACs (the first with a
// picture in its tags) and serves them by byte ranges; the song is played through the cloud service
// the folder page uses, and the captured sound, the transport bar and the queue show it.

#include "app/core/network/cloud_audio_filter.h"
#include "app/core/network/cloud_folder_service.h"
#include "app/features/cloud/presentation/providers/cloud_song_player_provider.h"
#include "app/features/desktop/presentation/transport/transport_cover.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "e2e/support/cloud_stand_in_test.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/flac_picture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"
#include "platform/state/async_tasks.h"
#include "support/https_stand_in.h"
#include "support/test_bytes.h"
#include "support/run_task.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;
using testing_support::HttpsStandIn;
using testing_support::StandInAnswer;
using testing_support::StandInRequest;

// Frames of the captured stretch whose louder channel stays above `thresholdDb`, in blocks of 10 ms.
std::size_t loudFrames(const std::vector<float>& stereo, std::size_t from, double thresholdDb) {
    constexpr std::size_t kBlock = CapturedSoundDevice::kRateHz / 100;
    std::size_t loud = 0;
    for (std::size_t at = from; 2 * (at + kBlock) <= stereo.size(); at += kBlock)
        if (peakDbfs(stereo, at, kBlock) > thresholdDb) loud += kBlock;
    return loud;
}

class CloudTracksEndToEndTest : public CloudStandInTest {
protected:
    void SetUp() override {
        pointTheProgramAtTheStandIn([this](const StandInRequest& request) { return answer(request); });
    }

    // The shared folder: its listing, and its files by byte ranges.
    StandInAnswer answer(const StandInRequest& request) const {
        if (request.path == QLatin1String("/v1/disk/public/resources")) {
            QJsonArray items;
            for (const auto& [name, bytes] : files)
                items.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("file")},
                                         {QStringLiteral("name"), name},
                                         {QStringLiteral("path"), QStringLiteral("/") + name},
                                         {QStringLiteral("file"), QStringLiteral("https://") + server.authority() +
                                                                      QStringLiteral("/files/") +
                                                                      QString::fromLatin1(QUrl::toPercentEncoding(name))},
                                         {QStringLiteral("size"), bytes.size()}});
            const QJsonObject page{{QStringLiteral("name"), QStringLiteral("Shared Album")},
                                   {QStringLiteral("_embedded"),
                                    QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("total"), items.size()}}}};
            return StandInAnswer::json(QJsonDocument(page).toJson(QJsonDocument::Compact));
        }
        for (const auto& [name, bytes] : files)
            if (request.path == QStringLiteral("/files/") + name) return StandInAnswer::ranged(request, bytes);
        return StandInAnswer::withStatus(404);
    }

    // What the folder page does: list the link, keep its songs, play the first.
    std::optional<cloud::CloudPlayOutcome> playFirstSong(qsizetype songs) {
        const QUrl link(QStringLiteral("https://disk.yandex.ru/d/SharedAlbum"));
        CloudFolderService folders;
        const Result<CloudFolder> folder = testing_support::runTask(folders.read(link));
        EXPECT_TRUE(folder.ok()) << folder.error().message;
        if (!folder.ok()) return std::nullopt;
        cloud::CloudPlayRequest request;
        request.songs = cloud_audio_filter::keepAudio(folder.value().items);
        EXPECT_EQ(request.songs.size(), songs);
        request.index = 0;
        request.context.link = link;
        request.context.albumLabel = cloud::cloudAlbumLabel(folder.value(), link);
        auto player = program.container().read(cloud::cloudSongPlayerProvider);
        return testing_support::runTask(player->play(request));
    }

    HttpsStandIn& server = *sharedServer;
    QList<std::pair<QString, QByteArray>> files;
    InProcessProgram program;
};

TEST_F(CloudTracksEndToEndTest, ACloudSongPlaysWithItsPictureAndTheNextSongIsQueued) {
    const Chirp first{.startHz = 440.0, .slopeHzPerSecond = 0.0, .amplitude = 0.25, .seconds = 8.0};
    const Chirp second{.startHz = 660.0, .slopeHzPerSecond = 0.0, .amplitude = 0.01, .seconds = 4.0};
    const QString firstPath = chirpFile(QStringLiteral("01 First Song.flac"), first);
    const QString secondPath = chirpFile(QStringLiteral("02 Second Song.flac"), second);
    ASSERT_TRUE(embedFlacPicture(firstPath, testing_support::pngBytes(QSize(64, 64), QColor(200, 40, 90))));
    files = {{QStringLiteral("01 First Song.flac"), testing_support::fileContents(firstPath)},
             {QStringLiteral("02 Second Song.flac"), testing_support::fileContents(secondPath)}};
    // Only the stand-in serves them.
    QFile::remove(firstPath);
    QFile::remove(secondPath);

    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    program.window().resize(1400, 900);
    device.clear();
    ASSERT_EQ(playFirstSong(2), std::optional(cloud::CloudPlayOutcome::started));

    const auto& state = [&]() -> const playback::PlayerState& { return program.container().read(playback::playerProvider); };
    ASSERT_EQ(state().playlist().size(), 2);
    EXPECT_EQ(state().playlist()[1].id, QStringLiteral("cloud:https://disk.yandex.ru/d/SharedAlbum#/02 Second Song.flac"));
    EXPECT_EQ(state().playlist()[1].title, QStringLiteral("02 Second Song"));

    // Seen while it plays: its title and the picture from its tags in the transport bar.
    auto* title = program.find<QLabel>(QStringLiteral("transportTitle"));
    auto* cover = program.find<TransportCover>(QStringLiteral("transportCover"));
    ASSERT_TRUE(title && cover);
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return title->text() == QLatin1String("01 First Song"); }, 10s))
        << title->text().toStdString();
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return cover->showsArtwork(); }, 6s))
        << "art: " << state().currentTrack().value_or(playback::Track{}).albumArtPath.value_or(QStringLiteral("none")).toStdString();
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/cloud_track_playing.png")));

    // Heard: the first song's tone at its level for its length.
    ASSERT_TRUE(device.waitForSound(CapturedSoundDevice::kRateHz * 9, 60s, -30.0));
    const std::vector<float> heard = device.samples();
    const std::optional<std::size_t> start = firstSoundFrame(heard, -30.0);
    ASSERT_TRUE(start);
    EXPECT_NEAR(peakDbfs(heard, *start + kRate / 2, kRate), -12.04, 1.5);
    EXPECT_NEAR(double(loudFrames(heard, *start, -24.0)) / kRate, 8.0, 0.25);

    for (const StandInRequest& asked : server.requests()) {
        if (!asked.path.startsWith(QLatin1String("/files/"))) continue;
        EXPECT_FALSE(asked.header("range").isEmpty()) << "every file read asks a range";
    }
}

// The first byte a file request asked for: the start of its "bytes=a-" range, none without one.
std::optional<qint64> rangeStart(const StandInRequest& request) {
    const QByteArray range = request.header("range");
    if (!range.startsWith("bytes=")) return std::nullopt;
    bool ok = false;
    const qint64 start = range.mid(6, range.indexOf('-') - 6).toLongLong(&ok);
    return ok ? std::optional(start) : std::nullopt;
}

// A seek far past what has been read asks the server for the file from about there, and the song
// plays on from the sought place.
TEST_F(CloudTracksEndToEndTest, ASeekInACloudSongAsksForTheFileFromThere) {
    const Chirp rising{.startHz = 300.0, .slopeHzPerSecond = 20.0, .amplitude = 0.25, .seconds = 60.0};
    const QString path = chirpFile(QStringLiteral("01 Rising.flac"), rising);
    files = {{QStringLiteral("01 Rising.flac"), testing_support::fileContents(path)}};
    QFile::remove(path);
    const qint64 size = files.front().second.size();

    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    device.clear();
    ASSERT_EQ(playFirstSong(1), std::optional(cloud::CloudPlayOutcome::started));
    ASSERT_TRUE(device.waitForSound(kRate / 4, 60s, -30.0));

    const qsizetype before = server.requests().size();
    const std::size_t soughtAt = device.frames();
    startDetached(program.container().notifier(playback::playerProvider).seekTo(45s), "seeking in the cloud song");
    // Heard from the sought place: the chirp's frequency there.
    std::optional<double> heardAt;
    EXPECT_TRUE(InProcessProgram::waitUntil(
        [&] {
            if (device.frames() < soughtAt + kRate) return false;
            heardAt = rising.timeAt(device.samples(), device.frames() - kRate / 2, kRate / 10);
            return heardAt && *heardAt > 40.0;
        },
        30s))
        << "heard at " << heardAt.value_or(-1.0) << " s";
    if (heardAt) {
        EXPECT_LT(*heardAt, 50.0);
    }

    // The sought place lies about three quarters into the file; the file's requests after the seek
    // ask for it from near there (a demuxer's search may probe a few places first).
    std::vector<qint64> starts;
    for (qsizetype i = before; i < server.requests().size(); ++i) {
        const StandInRequest& asked = server.requests()[i];
        if (!asked.path.startsWith(QLatin1String("/files/"))) continue;
        const std::optional<qint64> start = rangeStart(asked);
        EXPECT_TRUE(start) << "every file read asks a range";
        if (start) starts.push_back(*start);
    }
    const auto near = [&](qint64 start) { return std::abs(double(start) / double(size) - 0.75) < 0.08; };
    EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), near))
        << "file of " << size << " bytes; ranges asked after the seek from: "
        << ::testing::PrintToString(starts);
}

}  // namespace
}  // namespace torvelina::e2e
