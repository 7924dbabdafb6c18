/*
 * Exercises the small platform services one by one: enhancement curves, permissions, the radio
 * journal, the equalizer, the audio route, the visualizer and storage access. Coroutine results
 * are fetched with QCoro::waitFor, which runs an event loop until the task ends, while the stream
 * listeners are called directly and collect into local vectors. The journal sink and the log
 * output are global, so the tests that replace them put them back before their locals are
 * destroyed.
 */
#include "app/core/logging/log.h"
#include "app/core/services/android_storage_access_service.h"
#include "app/core/services/audio_route_service.h"
#include "app/core/services/audio_visualizer_service.h"
#include "app/core/services/enhancement_curve.h"
#include "app/core/services/equalizer_service.h"
#include "app/core/services/permission_service.h"
#include "app/core/services/radio_journal.h"
#include "tests/app/support/recording_log_output.h"

#include <gtest/gtest.h>
#include <QCoroTask>

#include <stdexcept>

namespace torvelina {
namespace {

// At an amount of 0.5 the bands at 32 and 64 get 1.5 and the one at 125 gets 0.75. All ten bands
// are listed, those that stay at 0.0 included. Amounts above 1.0 act as 1.0, and zero or less
// gives an empty curve, not a curve of zeros.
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
    // The sink captures the local list by reference, so it is taken out before the list goes away.
    RadioJournal::setSink({});
    EXPECT_EQ(lines,
              (QStringList{"TorvelinaRadio: тест",
                           "TorvelinaRadio: дорога: наш движок Windows — https://radio.example/live"}));
}

// Stands in for the playback engine and remembers what reached it. With fail set, both methods
// return before touching applied or cleared, so a failed call leaves the earlier state readable.
class FakeEngine : public DirizEraEqTarget {
public:
    QCoro::Task<Result<void>> setDirizEraEqBands(std::map<int, double> bandsDb) override {
        if (fail) co_return Error("engine gone");
        applied = std::move(bandsDb);
        co_return {};
    }
    QCoro::Task<Result<void>> clearDirizEraEq() override {
        if (fail) co_return Error("engine gone");
        cleared = true;
        co_return {};
    }
    bool fail = false;
    bool cleared = false;
    std::map<int, double> applied;
};

TEST(EqualizerService, AppliesAndClearsAndLogsFailuresWithoutPassingThemOn) {
    auto recorder = std::make_shared<testing::RecordingLogOutput>();
    const auto previous = Log::output();
    Log::setOutput(recorder);
    auto shared = std::make_shared<FakeEngine>();
    // The service holds the target as a shared pointer; this reference lets the test switch it to
    // failing halfway through.
    FakeEngine& engine = *shared;
    EqualizerService service(shared);
    QCoro::waitFor(service.applyDirizEraEq({{250, 1.0}, {1000, -2.0}}));
    QCoro::waitFor(service.clearDirizEraEq());
    engine.fail = true;
    QCoro::waitFor(service.applyDirizEraEq({{250, 1.0}}));
    QCoro::waitFor(service.clearDirizEraEq());
    Log::setOutput(previous);
    // Still the two bands of the first call: the later one with a single band failed before it was
    // stored.
    EXPECT_EQ(engine.applied.size(), 2U);
    EXPECT_TRUE(engine.cleared);
    EXPECT_TRUE(recorder->text().contains("DirizERA EQ применён: 2 полос"));
    EXPECT_TRUE(recorder->text().contains("DirizERA EQ очищен"));
    // The engine's error text must end up in the log, since the caller is not told about the
    // failure.
    EXPECT_TRUE(recorder->text().contains("Ошибка применения DirizERA EQ: engine gone"));
    EXPECT_TRUE(recorder->text().contains("Ошибка очистки DirizERA EQ: engine gone"));
}

TEST(AudioRouteService, DeliversUnknownOnceAndEnds) {
    auto collect = []() -> QCoro::Task<QList<AudioRoute>> {
        QList<AudioRoute> routes;
        auto watch = AudioRouteService::watch();
        // The loop ends only when the generator does, so a route stream that stayed open would
        // keep waitFor from returning.
        QCORO_FOREACH(AudioRoute route, watch) { routes << route; }
        co_return routes;
    };
    EXPECT_EQ(QCoro::waitFor(collect()), QList<AudioRoute>{AudioRoute::unknown});
}

}  // namespace
}  // namespace torvelina

namespace torvelina {
namespace {

TEST(AudioVisualizerService, ItsStreamStaysSilentAndClosesOnDispose) {
    StreamController<VisualizerData> frames;
    AudioVisualizerService service(frames);
    std::vector<VisualizerData> heard;
    Subscription listening = service.stream().listen([&](const VisualizerData& d) { heard.push_back(d); });
    // Frames put into the controller reach listeners of the service before dispose.
    frames.add({{0.5f}});
    EXPECT_EQ(heard.size(), 1u);
    service.dispose();
    // A second dispose must be harmless.
    service.dispose();
    EXPECT_TRUE(service.isClosed());
    // Listening after dispose is allowed but hears nothing, so the count stays at 1 when the 0.7
    // frame is added.
    Subscription late = service.stream().listen([&](const VisualizerData& d) { heard.push_back(d); });
    frames.add({{0.7f}});
    EXPECT_EQ(heard.size(), 1u);
}

TEST(AndroidStorageAccessService, IsGrantedFromTheStartOnTheDesktop) {
    std::vector<StorageAccessState> heard;
    Subscription listening = AndroidStorageAccessService::state().stream().listen(
        [&](StorageAccessState s) { heard.push_back(s); });
    // The listener is told the current state during listen itself, with no event loop run in
    // between.
    EXPECT_EQ(heard, std::vector<StorageAccessState>{StorageAccessState::granted});
}

}  // namespace
}  // namespace torvelina
