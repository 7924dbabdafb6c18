// The shared waveform loader: which files it decodes, what it keeps, and what it gives back.

#include "app/features/desktop/data/waveform_service.h"
#include "tests/support/run_task.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using testing_support::runTask;

// A decoder that counts its calls per path and answers with a ramp, or fails for "bad" files.
struct CountingDecoder {
    // Shared, because the service keeps a loader of its own: its calls and the test's look at the
    // same counts.
    std::shared_ptr<std::map<QString, int>> calls = std::make_shared<std::map<QString, int>>();

    // The lambda is no coroutine itself; it hands its capture to decode as a parameter. Parameters
    // are kept in the coroutine's frame, whereas captures of a coroutine lambda would be gone if
    // the loader were destroyed before the task ended.
    DesktopWaveformService::Loader loader() const {
        return [calls = calls](QString path, int points) -> QCoro::Task<Result<std::vector<double>>> {
            return decode(calls, std::move(path), points);
        };
    }
    static QCoro::Task<Result<std::vector<double>>> decode(std::shared_ptr<std::map<QString, int>> calls,
                                                           QString path, int points) {
        // Counted before the "bad" check, so refused decodings count too.
        ++(*calls)[path];
        if (path.contains(QLatin1String("bad")))
            co_return Result<std::vector<double>>::failure("decoder refused");
        std::vector<double> ramp(std::size_t(points), 0.0);
        // Runs from 1/points up to exactly 1: with 3200 points the first value is 0.0003125.
        for (int i = 0; i < points; ++i) ramp[std::size_t(i)] = double(i + 1) / points;
        co_return ramp;
    }
    // Looks the path up first, since at() throws for one that was never decoded.
    int count(const QString& path) const { return calls->count(path) ? calls->at(path) : 0; }
};

class DesktopWaveformServiceTest : public ::testing::Test {
protected:
    // Writing a name again replaces the old content. The file is closed on return, so its size on
    // disk is final before a test loads it.
    QString file(const QString& name, const QByteArray& bytes = QByteArray(16, 'x')) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Requests the file and runs the load to its end. The load is passed to the coroutine by
    // value, which keeps it alive while awaited. An empty Waveform means there is none.
    Waveform loaded(const QString& path) {
        auto load = service.load(path);
        return runTask(
            [](std::shared_ptr<WaveformLoad> l) -> QCoro::Task<Waveform> { co_return co_await l; }(load));
    }

    QTemporaryDir dir;
    // Declared before the service, whose initialiser takes the loader from it.
    CountingDecoder decoder;
    DesktopWaveformService service{decoder.loader()};
};

TEST_F(DesktopWaveformServiceTest, ALoadedWaveformIsSanitisedAndEnhanced) {
    const Waveform waveform = loaded(file(QStringLiteral("a.flac")));
    ASSERT_TRUE(waveform);
    ASSERT_EQ(waveform->size(), 3200U);
    // The ramp's loudest and last value is still 1 after the enhancement, and its quiet start
    // stays near zero.
    EXPECT_DOUBLE_EQ(waveform->back(), 1.0);
    EXPECT_LT(waveform->front(), 0.05);
}

TEST_F(DesktopWaveformServiceTest, NetworkSourcesInAnyCaseNeverReachTheDecoder) {
    for (const char* url : {"http://host/a.mp3", "HTTPS://host/a.mp3", "Icy://host/live"}) {
        EXPECT_FALSE(loaded(QString::fromLatin1(url))) << url;
    }
    // An empty result alone would not prove this, because a failed decoding gives none as well.
    EXPECT_TRUE(decoder.calls->empty());
    EXPECT_TRUE(service.cachedKeys().isEmpty());
}

TEST_F(DesktopWaveformServiceTest, AMissingFileGivesNoneAndIsNotKept) {
    EXPECT_FALSE(loaded(dir.filePath(QStringLiteral("gone.flac"))));
    EXPECT_FALSE(loaded(QString()));
    // With no path at all the result can be read at once, without running a task.
    EXPECT_FALSE(service.load(std::nullopt)->result());
    EXPECT_TRUE(service.cachedKeys().isEmpty());
    EXPECT_TRUE(decoder.calls->empty());
}

TEST_F(DesktopWaveformServiceTest, TheKeyIsPathSizeModificationTimeAndPoints) {
    const QString path = file(QStringLiteral("k.flac"), QByteArray(5000, 'k'));
    // Asks the file system for the time, as the key holds the real one in milliseconds.
    const qint64 ms = QFileInfo(path).lastModified().toMSecsSinceEpoch();
    EXPECT_EQ(DesktopWaveformService::cacheKey(path), path + QStringLiteral("|5000|%1|3200").arg(ms));
}

TEST_F(DesktopWaveformServiceTest, TwoRequestsForOneFileShareOneDecoding) {
    const QString path = file(QStringLiteral("shared.flac"));
    auto first = service.load(path);
    auto second = service.load(path);
    // The first load was not awaited before the second request, and both are the same object.
    EXPECT_EQ(first, second);
    loaded(path);
    EXPECT_EQ(decoder.count(path), 1);
}

TEST_F(DesktopWaveformServiceTest, TheLeastRecentlyUsedOfTwentyFiveFilesIsDecodedAgain) {
    QStringList paths;
    for (int i = 0; i < 25; ++i) paths << file(QStringLiteral("t%1.flac").arg(i));
    for (const QString& path : paths) loaded(path);
    // The first fell out when the 25th came in; the second is still kept.
    loaded(paths[1]);
    // This use also makes the second file the most recent, so bringing the first one back pushes
    // out another and the total stays at 24.
    EXPECT_EQ(decoder.count(paths[1]), 1);
    loaded(paths[0]);
    EXPECT_EQ(decoder.count(paths[0]), 2);
    EXPECT_EQ(service.cachedKeys().size(), 24);
}

TEST_F(DesktopWaveformServiceTest, UsingAFileAgainKeepsItAmongTheRecent) {
    QStringList paths;
    // Exactly as many as are kept, so nothing has been dropped yet.
    for (int i = 0; i < 24; ++i) paths << file(QStringLiteral("r%1.flac").arg(i));
    for (const QString& path : paths) loaded(path);
    loaded(paths[0]);  // the oldest becomes the most recent
    loaded(file(QStringLiteral("new.flac")));
    loaded(paths[0]);
    EXPECT_EQ(decoder.count(paths[0]), 1);
    loaded(paths[1]);  // this one went instead
    EXPECT_EQ(decoder.count(paths[1]), 2);
}

TEST_F(DesktopWaveformServiceTest, AFileChangedOnDiskIsDecodedAgain) {
    const QString path = file(QStringLiteral("edit.flac"), QByteArray(100, 'a'));
    loaded(path);
    // The length changes from 100 to 120 bytes, so the key differs even if both writes carry the
    // same modification time.
    file(QStringLiteral("edit.flac"), QByteArray(120, 'b'));
    loaded(path);
    EXPECT_EQ(decoder.count(path), 2);
}

TEST_F(DesktopWaveformServiceTest, AFailedDecodingStaysNoneUntilTheFileChanges) {
    const QString path = file(QStringLiteral("bad.flac"));
    EXPECT_FALSE(loaded(path));
    // Answered from the kept failure without asking the decoder again, unlike a missing file,
    // which is not kept.
    EXPECT_FALSE(loaded(path));
    EXPECT_EQ(decoder.count(path), 1);
}

}  // namespace
}  // namespace torvelina
