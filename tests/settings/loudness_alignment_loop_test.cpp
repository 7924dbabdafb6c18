// Loudness alignment's measuring: the store keys, what each engine answer stores, the gains, and
// the loop over the library on a fake engine whose pauses take no time.

#include "app/core/storage/preference_keys.h"
#include "app/features/library/presentation/providers/loudness_alignment_notifier.h"
#include "support/run_task.h"
#include "tests/app/support/box_test_support.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace torvelina {
namespace {

using library::ScanVerdict;
using testing_support::runTask;
using toolkit::EncodableMap;
using Answer = Result<std::optional<EncodableMap>>;

// The codes as judgeScan reads them: 0 is measured, 1 cannot decode, 2 stopped, 3 no audio.
// Without a peak the key is left out altogether instead of being set to zero.
EncodableMap scanResult(std::int64_t code, double lufs = 0.0, std::optional<double> peak = std::nullopt) {
    EncodableMap map{{"code", code}, {"lufs", lufs}, {"seconds", 30.0}};
    if (peak) map.set("peakDbfs", *peak);
    return map;
}

// An engine whose scans answer from a script per path (a measurement when the script is out),
// optionally held until the test lets them finish.
class FakeLoudnessEngine final : public library::LoudnessEngine {
public:
    // Answers are used up from the front, one per scan of that path. After the last one a scan
    // measures -20 LUFS with a peak of -3 dBFS, so scripting a single failure is enough to test a
    // retry.
    std::map<QString, std::vector<Answer>> script;
    std::vector<QString> scanned;
    std::vector<double> gains;
    std::vector<std::chrono::milliseconds> pauses;
    // While true, a running scan does not answer, not even once it has noticed a stop. This lets a
    // test act between the request to stop and the scan's end.
    bool held = false;
    // Holds the argument of the last cancelScan call, so it can go back to false while a scan is
    // still running.
    bool stopRequested = false;
    // Stays true from the first time a scan notices the stop, which gives tests something lasting
    // to wait for.
    bool stopSeen = false;
    int active = 0;
    // The highest number of scans that overlapped. A value above 1 would mean that two loops ran
    // side by side.
    int mostActive = 0;

    QCoro::Task<Answer> scan(QString path) override { return run(this, std::move(path)); }
    // Sets a flag and returns; the scan notices it after its next 1 ms sleep, so a caller cannot
    // assume that the scan is over when this is done.
    QCoro::Task<> cancelScan(bool stop) override {
        stopRequested = stop;
        co_return;
    }
    QCoro::Task<Result<void>> setTrackGain(double gainDb) override {
        gains.push_back(gainDb);
        co_return Result<void>::success();
    }
    // Returns without waiting but keeps the length, so a test can check the loop's pacing without
    // spending the time.
    QCoro::Task<> pause(std::chrono::milliseconds length) override {
        pauses.push_back(length);
        co_return;
    }

private:
    // The path is taken by value so that it lives in the coroutine across the sleeps. The engine
    // is held by plain pointer and has to outlive its scans.
    static QCoro::Task<Answer> run(FakeLoudnessEngine* self, QString path) {
        self->scanned.push_back(path);
        self->mostActive = std::max(self->mostActive, ++self->active);
        bool stopped = false;
        // The body runs at least once, so a scan always suspends before it answers, even when
        // nothing holds it.
        do {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            // The local flag keeps the stop even if stopRequested is cleared before the scan is
            // released. A scan told to stop therefore reports it and does not pass for a
            // measurement.
            if (self->stopRequested) stopped = self->stopSeen = true;
        } while (self->held);
        --self->active;
        // Leaves before the script is touched, so a stopped scan uses up no answer and a later
        // scan of the path still finds it.
        if (stopped) co_return Answer(std::optional<EncodableMap>(scanResult(2)));
        auto& answers = self->script[path];
        if (answers.empty()) co_return Answer(std::optional<EncodableMap>(scanResult(0, -20.0, -3.0)));
        // Copied before the erase, which would destroy the element the answer is taken from.
        Answer next = answers.front();
        answers.erase(answers.begin());
        co_return next;
    }
};

// Turns the event loop while it polls, because the scans' timers fire on this thread and a plain
// sleep would stall them. Gives up after 5 seconds and returns false, so a stuck loop fails the
// test and does not hang it.
template <class F>
bool waitUntil(F done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 5000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

TEST(LoudnessStoreKeyTest, PlainUpTo200BytesHashedFrom201AndTheSmallestHashWrittenWhole) {
    // 200 letters are 200 bytes and the last length kept as it is. One more gives the hashed form,
    // which begins with h64: and ends with the length, here 201.
    const QString exact(200, u'a');
    EXPECT_EQ(library::loudnessKey(exact), exact);
    const QString key = library::loudnessKey(QString(201, u'a'));
    EXPECT_TRUE(key.startsWith(QStringLiteral("h64:")) && key.endsWith(QStringLiteral(":201")));
    // The smallest value has no positive counterpart in 64 signed bits, so negating it before
    // printing would overflow. Its magnitude must be written in full after the minus sign.
    EXPECT_EQ(library::signedHex64(std::uint64_t(std::numeric_limits<std::int64_t>::min())),
              QStringLiteral("-8000000000000000"));
    // All bits set is -1 when read as signed, and small values are not padded with zeros.
    EXPECT_EQ(library::signedHex64(0xffffffffffffffffULL), QStringLiteral("-1"));
    EXPECT_EQ(library::signedHex64(0x7fULL), QStringLiteral("7f"));
}

TEST(LoudnessScanVerdictTest, OnlyTheEnginesCannotMeasureCodesStoreTheMark) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Answer answer;
        ScanVerdict::Kind kind;
    };
    // Failures that may pass must give retryLater, or a track would be marked for good because of
    // a closed channel or a busy engine. Unknown codes fall on that side too. Code 0 with a
    // loudness that is not a number counts as unmeasurable, not as a measurement.
    const Case cases[] = {
        {"channel failure", Answer::failure("channel closed"), ScanVerdict::Kind::retryLater},
        {"refused start or time-out", Answer(std::optional<EncodableMap>()), ScanVerdict::Kind::retryLater},
        {"no code", Answer(std::optional<EncodableMap>(EncodableMap{{"lufs", -9.0}})), ScanVerdict::Kind::retryLater},
        {"unknown code", Answer(std::optional<EncodableMap>(scanResult(7))), ScanVerdict::Kind::retryLater},
        {"stopped", Answer(std::optional<EncodableMap>(scanResult(2))), ScanVerdict::Kind::stopped},
        {"cannot decode", Answer(std::optional<EncodableMap>(scanResult(1))), ScanVerdict::Kind::unmeasurable},
        {"no audio", Answer(std::optional<EncodableMap>(scanResult(3))), ScanVerdict::Kind::unmeasurable},
        {"measured nothing", Answer(std::optional<EncodableMap>(scanResult(0, nan))), ScanVerdict::Kind::unmeasurable},
        {"measured", Answer(std::optional<EncodableMap>(scanResult(0, -20.0, -3.0))), ScanVerdict::Kind::measured},
    };
    for (const Case& c : cases) EXPECT_EQ(library::judgeScan(c.answer).kind, c.kind) << c.name;
    const ScanVerdict measured = library::judgeScan(Answer(std::optional<EncodableMap>(scanResult(0, -20.0, -3.0))));
    EXPECT_EQ(measured.lufs, -20.0);
    EXPECT_EQ(measured.peakDbfs, -3.0);
}

class LoudnessLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::registerApplicationAdapters(*records);
        ASSERT_TRUE(records->openBox(QStringLiteral("track_loudness")).ok());
        ASSERT_TRUE(records->openBox(QStringLiteral("tracks")).ok());
    }
    // The id and the path are given separately so that two tracks can point to one file.
    void addTrack(const QString& id, const QString& path) {
        auto track = testing::sampleTrackModel(id);
        track->filePath = path;
        ASSERT_TRUE(store::Box<library::TrackModel>(records->box(QStringLiteral("tracks"))).put(id, track).ok());
    }
    // Looks up the same derived key as the app. No value means not yet measured, while 99.0 is the
    // mark for a file that cannot be measured.
    std::optional<double> stored(const QString& path) const {
        return store::Box<double>(records->box(QStringLiteral("track_loudness"))).get(library::loudnessKey(path));
    }
    // Called after a test has prepared its tracks or measurements. Most tests then switch
    // measuring on with toggle(); the gain test sets the preference beforehand instead.
    std::shared_ptr<library::LoudnessAlignmentNotifier> start() {
        auto notifier = std::make_shared<library::LoudnessAlignmentNotifier>(preferences, records, engine);
        notifier->resumeMeasuring();
        return notifier;
    }

    // Must stay ahead of the stores: members are initialised in the order of declaration, and both
    // stores take paths inside this folder.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> preferences = PreferencesStore::load(dir.filePath(QStringLiteral("p.json")));
    std::shared_ptr<store::RecordStore> records = std::make_shared<store::RecordStore>(dir.filePath(QStringLiteral("b")));
    std::shared_ptr<FakeLoudnessEngine> engine = std::make_shared<FakeLoudnessEngine>();
};

TEST_F(LoudnessLoopTest, GainsFollowTheTargetThePeakAndTheTwelveDecibelLimit) {
    preferences->setBool(prefs::loudnessAlignEnabled.key(), true);
    store::Box<double> box(records->box(QStringLiteral("track_loudness")));
    const auto measure = [&](const QString& path, double lufs, std::optional<double> peak) {
        ASSERT_TRUE(box.put(library::loudnessKey(path), lufs).ok());
        if (peak) {
            // The peak's key is made from the loudness key, not from the path, so a long path has
            // already been hashed when the peak's key is formed.
            ASSERT_TRUE(box.put(library::loudnessPeakKey(library::loudnessKey(path)), *peak).ok());
        }
    };
    measure(QStringLiteral("/m/a"), -20.0, -3.0);
    measure(QStringLiteral("/m/b"), -30.0, -20.0);
    // The mark of an unmeasurable file. Taken as a real loudness it would call for a huge cut, so
    // the gain has to be 0.
    measure(QStringLiteral("/m/c"), 99.0, std::nullopt);
    auto loudness = start();
    // 2 dB lifts -20 LUFS to -18 and the peak from -3 to -1 dBFS.
    EXPECT_DOUBLE_EQ(loudness->gainDbForPath(QStringLiteral("/m/a")), 2.0);
    // 12 dB lifts -30 LUFS to -18 and the peak from -20 to -8 dBFS; this is the most that a quiet
    // track is raised.
    EXPECT_DOUBLE_EQ(loudness->gainDbForPath(QStringLiteral("/m/b")), 12.0);
    EXPECT_DOUBLE_EQ(loudness->gainDbForPath(QStringLiteral("/m/c")), 0.0);
}

TEST_F(LoudnessLoopTest, AFailureThatMayPassIsRetriedOnTheNextPassAndStreamsStoreNothing) {
    addTrack(QStringLiteral("1"), QStringLiteral("/m/a.flac"));
    addTrack(QStringLiteral("2"), QStringLiteral("/m/b.flac"));
    addTrack(QStringLiteral("3"), QStringLiteral("/m/a.flac"));  // a second track of one file
    addTrack(QStringLiteral("4"), QStringLiteral("https://radio.example/stream"));
    addTrack(QStringLiteral("5"), QStringLiteral("/m/silent.flac"));
    // One empty answer, as from a refused start. The script is then used up, so the next scan of
    // this file measures it.
    engine->script[QStringLiteral("/m/a.flac")] = {Answer(std::optional<EncodableMap>())};
    engine->script[QStringLiteral("/m/silent.flac")] = {Answer(std::optional<EncodableMap>(scanResult(3)))};
    auto loudness = start();
    // Five tracks but three files to measure: two tracks share a.flac, and the stream is left out.
    EXPECT_EQ(loudness->unmeasuredCount(), 3);
    runTask(loudness->toggle());
    ASSERT_TRUE(waitUntil([&] { return !loudness->state().isScanning && engine->scanned.size() == 3; }));
    EXPECT_FALSE(stored(QStringLiteral("/m/a.flac")));  // refused start: not marked
    EXPECT_EQ(stored(QStringLiteral("/m/b.flac")), -20.0);
    EXPECT_EQ(stored(QStringLiteral("/m/silent.flac")), 99.0);
    // Tracks 2 and 5 are settled, the silent one through its mark. Both tracks of a.flac are still
    // open.
    EXPECT_EQ(loudness->state().scanned, 2);
    // One pause of 40 ms for each of the three scans, the refused one included.
    EXPECT_EQ(engine->pauses, std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(40)));

    loudness->refreshAfterLibraryChange();
    // Four scans in all: the new pass takes up a.flac alone and leaves alone the measured file and
    // the marked one.
    ASSERT_TRUE(waitUntil([&] { return !loudness->state().isScanning && engine->scanned.size() == 4; }));
    EXPECT_EQ(stored(QStringLiteral("/m/a.flac")), -20.0);
    // Progress counts tracks, not files: the one new measurement settles tracks 1 and 3 together,
    // from 2 to 4. The stream stays in the total of 5 without ever being scanned.
    EXPECT_EQ(loudness->state().scanned, 4);
    EXPECT_EQ(loudness->state().total, 5);
    for (const QString& path : engine->scanned) EXPECT_FALSE(library::isNetworkPath(path));

    runTask(loudness->applyForPath(QStringLiteral("https://radio.example/stream")));
    EXPECT_FALSE(stored(QStringLiteral("https://radio.example/stream")));
    // A stream plays at 0 dB, which also clears whatever gain the track before it had.
    EXPECT_EQ(engine->gains.back(), 0.0);
}

TEST_F(LoudnessLoopTest, TracksStoredWhileOffAreMeasuredOnceSwitchedOn) {
    addTrack(QStringLiteral("1"), QStringLiteral("/m/a.flac"));
    auto loudness = start();
    addTrack(QStringLiteral("2"), QStringLiteral("/m/b.flac"));
    // While measuring is off this brings the total up to date without scanning; the two scans
    // awaited below come after the switch.
    loudness->refreshAfterLibraryChange();
    EXPECT_EQ(loudness->state().total, 2);
    runTask(loudness->toggle());
    ASSERT_TRUE(waitUntil([&] { return !loudness->state().isScanning && engine->scanned.size() == 2; }));
    EXPECT_EQ(stored(QStringLiteral("/m/a.flac")), -20.0);
    EXPECT_EQ(stored(QStringLiteral("/m/b.flac")), -20.0);
    EXPECT_EQ(loudness->state().scanned, 2);
}

TEST_F(LoudnessLoopTest, SwitchingOffAndOnDuringAScanKeepsExactlyOneLoop) {
    addTrack(QStringLiteral("1"), QStringLiteral("/m/a.flac"));
    addTrack(QStringLiteral("2"), QStringLiteral("/m/b.flac"));
    // Set before the loop starts, so the first scan cannot finish before the test has switched off
    // and on.
    engine->held = true;
    auto loudness = start();
    runTask(loudness->toggle());
    ASSERT_TRUE(waitUntil([&] { return engine->active == 1; }));
    // Starting and switching on may already have sent gains, so the test counts from here.
    const std::size_t gainsBefore = engine->gains.size();
    runTask(loudness->toggle());  // off: the engine is asked to stop the scan and gets 0 dB once
    EXPECT_EQ(engine->gains.size(), gainsBefore + 1);
    EXPECT_EQ(engine->gains.back(), 0.0);
    // Waits until the scan itself has noticed the stop. Switching on sooner could clear the
    // request first, and the scan would end as an ordinary measurement.
    ASSERT_TRUE(waitUntil([&] { return engine->stopSeen; }));
    runTask(loudness->toggle());  // on again before the stopped scan has answered
    engine->held = false;
    // The first scan now answers that it was stopped. Waiting for a stored value as well as an
    // idle state keeps the test from passing in the gap before the loop has resumed.
    ASSERT_TRUE(waitUntil([&] { return stored(QStringLiteral("/m/b.flac")).has_value() && !loudness->state().isScanning; }));
    // The file whose scan was stopped is scanned again, not skipped or marked.
    EXPECT_EQ(stored(QStringLiteral("/m/a.flac")), -20.0);
    EXPECT_EQ(engine->mostActive, 1);
    EXPECT_TRUE(loudness->state().isEnabled);
    EXPECT_EQ(loudness->state().scanned, 2);
}

}  // namespace
}  // namespace torvelina
