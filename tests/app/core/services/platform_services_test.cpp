#include "app/core/logging/log.h"
#include "app/core/services/audio_route_service.h"
#include "app/core/services/enhancement_curve.h"
#include "app/core/services/equalizer_service.h"
#include "app/core/services/media_file_service.h"
#include "app/core/services/permission_service.h"
#include "app/core/services/radio_journal.h"
#include "tests/app/support/box_test_support.h"

#include <gtest/gtest.h>
#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

namespace torvelina {
namespace {

TEST(EnhancementCurves, BassAndCrystalScaleTheirBandsByTheClampedAmount) {
    const EqCurveDb half = BassEnhancementService::calculateCurve(0.5);
    ASSERT_EQ(half.size(), 10U);
    EXPECT_EQ(half.at(32), 1.5);
    EXPECT_EQ(half.at(64), 1.5);
    EXPECT_EQ(half.at(125), 0.75);
    EXPECT_EQ(half.at(16000), 0.0);
    EXPECT_EQ(BassEnhancementService::calculateCurve(2.0), BassEnhancementService::calculateCurve(1.0));
    EXPECT_TRUE(BassEnhancementService::calculateCurve(0.0).empty());
    EXPECT_TRUE(BassEnhancementService::calculateCurve(-1.0).empty());
    const EqCurveDb crystal = CrystalSoundService::calculateCurve(1.0);
    EXPECT_EQ(crystal, (EqCurveDb{{60, 0.0}, {250, 0.0}, {1000, 0.0}, {3000, 0.8}, {14000, 1.0}}));
}

class TrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path() + "/data"));
        ASSERT_TRUE(QDir().mkpath(dir_.path() + "/data"));
        ASSERT_TRUE(QDir().mkpath(dir_.path() + "/music"));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", previousDataHome_); }

    player::Track trackAt(const QString& path) const {
        player::Track t;
        t.id = t.filePath = path;
        return t;
    }

    QTemporaryDir dir_;
    QByteArray previousDataHome_;
};

TEST_F(TrashTest, AFileGoesToTheTrashWithItsNonLatinNameIntact) {
    const QString path = dir_.path() + "/music/Кино — Группа крови.flac";
    ASSERT_TRUE(testing::writeFileBytes(path, "audio"));
    const MediaFileDeleteResult result = MediaFileService().deleteAudio(trackAt(path));
    EXPECT_EQ(result.status, MediaFileDeleteStatus::deleted);
    EXPECT_FALSE(QFile::exists(path));
    const QStringList trashed = QDir(dir_.path() + "/data/Trash/files").entryList(QDir::Files);
    EXPECT_EQ(trashed, QStringList{"Кино — Группа крови.flac"});
}

TEST_F(TrashTest, AVanishedFileIsNotFound) {
    EXPECT_EQ(MediaFileService().deleteAudio(trackAt(dir_.path() + "/music/gone.mp3")).status,
              MediaFileDeleteStatus::notFound);
    EXPECT_EQ(MediaFileService().deleteAudio(trackAt(QString())).status, MediaFileDeleteStatus::notFound);
    EXPECT_FALSE(MediaFileService().openFolder(dir_.path()));
    EXPECT_FALSE(MediaFileService().dateAdded(dir_.path()).has_value());
}

TEST(PermissionService, EveryRequestIsGranted) {
    PermissionService permissions;
    EXPECT_TRUE(QCoro::waitFor(permissions.hasAudioPermission()));
    EXPECT_TRUE(QCoro::waitFor(permissions.requestAudioPermission()));
    EXPECT_TRUE(QCoro::waitFor(permissions.requestMediaWritePermission()));
}

TEST(RadioJournal, WritesPrefixedLinesToItsSink) {
    QStringList lines;
    RadioJournal::setSink([&](const QString& line) { lines << line; });
    RadioJournal::write("тест");
    RadioJournal::road("https://radio.example/live");
    RadioJournal::setSink({});
    EXPECT_EQ(lines,
              (QStringList{"TorvelinaRadio: тест",
                           "TorvelinaRadio: дорога: наш движок Windows — https://radio.example/live"}));
}

class FakeEngine : public DirizEraEqTarget {
public:
    QCoro::Task<void> setDirizEraEqBands(std::map<int, double> bandsDb) override {
        if (fail) throw std::runtime_error("engine gone");
        applied = std::move(bandsDb);
        co_return;
    }
    QCoro::Task<void> clearDirizEraEq() override {
        if (fail) throw std::runtime_error("engine gone");
        cleared = true;
        co_return;
    }
    bool fail = false;
    bool cleared = false;
    std::map<int, double> applied;
};

class RecordingOutput : public LogOutput {
public:
    void output(const QStringList& lines) override { text += lines.join('\n') + '\n'; }
    QString text;
};

TEST(EqualizerService, AppliesAndClearsAndLogsFailuresWithoutPassingThemOn) {
    auto recorder = std::make_shared<RecordingOutput>();
    const auto previous = Log::output();
    Log::setOutput(recorder);
    auto shared = std::make_shared<FakeEngine>();
    FakeEngine& engine = *shared;
    EqualizerService service(shared);
    QCoro::waitFor(service.applyDirizEraEq({{250, 1.0}, {1000, -2.0}}));
    QCoro::waitFor(service.clearDirizEraEq());
    engine.fail = true;
    QCoro::waitFor(service.applyDirizEraEq({{250, 1.0}}));
    QCoro::waitFor(service.clearDirizEraEq());
    Log::setOutput(previous);
    EXPECT_EQ(engine.applied.size(), 2U);
    EXPECT_TRUE(engine.cleared);
    EXPECT_TRUE(recorder->text.contains("DirizERA EQ применён: 2 полос"));
    EXPECT_TRUE(recorder->text.contains("DirizERA EQ очищен"));
    EXPECT_TRUE(recorder->text.contains("Ошибка применения DirizERA EQ: engine gone"));
    EXPECT_TRUE(recorder->text.contains("Ошибка очистки DirizERA EQ: engine gone"));
}

TEST(AudioRouteService, DeliversUnknownOnceAndEnds) {
    auto collect = []() -> QCoro::Task<QList<AudioRoute>> {
        QList<AudioRoute> routes;
        auto watch = AudioRouteService::watch();
        QCORO_FOREACH(AudioRoute route, watch) { routes << route; }
        co_return routes;
    };
    EXPECT_EQ(QCoro::waitFor(collect()), QList<AudioRoute>{AudioRoute::unknown});
}

}  // namespace
}  // namespace torvelina
