// The engine front over a fake media-player back-end and a fake engine channel: the native-path
// rule, entry and its failure, the clip rule, superseded loads, the poll and its back-off,
// completion and leaving the native path.

#include "app/features/playback/data/datasources/audio_engine.h"
#include "app/features/playback/data/datasources/native_audio_errors.h"
#include "app/mpv_audio_backend/mpv_audio_backend.h"

#include "platform/state/manual_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <functional>

#include "playback/audio_fixtures.h"
#include "playback/fake_audio_platform.h"
#include "playback/fake_engine_channel.h"
#include "playback/native_state_maps.h"
#include "support/drain_events.h"
#include "support/run_task.h"

using namespace std::chrono_literals;
using namespace torvelina::playback;
using torvelina::Result;
using namespace torvelina::native_audio;
using playback_test::FakeAudioPlatform;
using playback_test::FakeEngineChannel;
using playback_test::FakePlatformPlayer;
using playback_test::generatedTone;
using playback_test::playbackFactsOf;
using playback_test::validStateMap;
using testing_support::runTask;
using toolkit::EncodableMap;
using toolkit::EncodableValue;

namespace {

using testing_support::drainEvents;

// Runs a real AudioEngine between two fakes. Calls to the native engine reach `host`, which
// records them and answers from scripted state maps; calls to the media player end up as strings
// in `media().requests`. Time comes from `clock`, so a poll needs an advance of the clock and then
// drainEvents() to deliver its reply. Tests script the replies first, act, then compare both logs
// and the engine's published state.
class AudioEngineTest : public ::testing::Test {
protected:
    // Builds a fresh engine for each test and gives the common native calls a default reply. Calls
    // left out here, such as setDynamicPhaseInvert and setOutputDevice, are scripted by the tests
    // that cause them.
    void SetUp() override {
        engine = std::make_unique<AudioEngine>(
            std::make_shared<AudioEngineBridge>(messenger),
            std::make_unique<torvelina::audio::AudioPlayer>("main", &platform), clock);
        errorSubscription =
            engine->playbackErrorStream().listen([this](const QString& text) { errors << text; });
        // Every reply says position 42000 ms and playing, apart from pauseDynamic, which says
        // stopped. A test that enters the native path without play() therefore still ends up
        // playing, because the load reply says so.
        for (const char* method : {"loadDynamicLocal", "playDynamic", "pauseDynamic", "unloadDynamic",
                                   "seekDynamic", "configureDynamicDsp", "setBitPerfect"})
            host.answer(method, validStateMap(42000, std::string(method) != "pauseDynamic"));
        // One second past the command replies, so the first poll after an entry brings a changed
        // state and later polls repeat it.
        host.answer("getDynamicState", validStateMap(43000));
    }
    // Cancels the listener before the engine that feeds it goes, then drains the event loop so
    // that work still queued runs while the fakes, being fixture members, are alive.
    void TearDown() override {
        errorSubscription.cancel();
        engine.reset();
        drainEvents();
    }

    // Dereferences the platform's latest player without a check, so the tests call it after a
    // queue load. It has to be asked for again after SetUp() builds a new engine.
    FakePlatformPlayer& media() { return *platform.last; }
    // Sets the sample rate and leaves all else at its defaults, which by themselves ask for no
    // processing. A rate of 0.0 plays the part of a stream whose rate is not known yet.
    static NativeDspInputs inputs(double sampleRateHz = 48000.0) {
        NativeDspInputs dsp;
        dsp.plan.sampleRate = sampleRateHz;
        return dsp;
    }
    // The title is the same for all entries, so two items differ by id, which is the file path,
    // and by the clip start if one is given.
    static PlaylistAudioItem item(const QString& id,
                                  std::optional<std::chrono::milliseconds> clipStart = {}) {
        PlaylistAudioItem entry;
        entry.id = id;
        entry.title = QStringLiteral("t");
        entry.clipStart = clipStart;
        return entry;
    }
    // Loads a queue of one generated file at position 0 and waits for the load to finish. Nothing
    // is played; tests that need a running media player call startPlayingAt() next.
    void loadFile(std::optional<std::chrono::milliseconds> clipStart = {}) {
        const QString flac = generatedTone(QStringLiteral("engine.flac"), 1.0);
        EXPECT_TRUE(runTask(engine->loadPlaylistWithMetadata({item(flac, clipStart)}, 0, 0us)).ok());
    }
    // After a first queue, a load of `file` that the media player holds until the test releases it.
    QCoro::Task<Result<void>> heldQueueLoad(const QString& file, std::chrono::microseconds position) {
        // The first load must be finished before holdLoads is set, or it would be held as well and
        // runTask() would wait for a release that nobody gives.
        loadFile();
        media().holdLoads = true;
        return engine->loadPlaylistWithMetadata({item(file)}, 0, position);
    }
    // Reports the position by hand after play(), because an entry to the native path starts from
    // what the media player last reported.
    void startPlayingAt(std::chrono::microseconds position) {
        EXPECT_TRUE(runTask(engine->play()).ok());
        media().reportPosition(position);
    }
    // Copies the requests made since a mark, which is `media().requests.size()` taken before the
    // act under test. The mark must not exceed the present size, and a new engine makes it void.
    std::vector<std::string> after(std::size_t from) {
        return {media().requests.begin() + static_cast<std::ptrdiff_t>(from), media().requests.end()};
    }

    // The declaration order matters: `host` is built on `messenger`, and the engine is given the
    // messenger, the platform and the clock, so these come first and are destroyed after it.
    toolkit::BinaryMessenger messenger;
    FakeEngineChannel host{messenger};
    FakeAudioPlatform platform;
    torvelina::ManualClock clock;
    std::unique_ptr<AudioEngine> engine;
    QStringList errors;
    torvelina::Subscription errorSubscription;
};

}  // namespace

TEST_F(AudioEngineTest, ANewQueueEntersTheNativePathOnlyWhenProcessingIsWanted) {
    EXPECT_TRUE(runTask(engine->configureDynamicEq(inputs())).ok());  // remembers a plan, wants nothing
    loadFile();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(engine->isDynamicEqActive());

    // The same load as before, with one processor switched on, is enough to choose the native
    // path.
    NativeDspInputs withCompressor = inputs();
    withCompressor.compressor.enabled = true;
    EXPECT_TRUE(runTask(engine->configureDynamicEq(withCompressor)).ok());
    loadFile();
    // No playDynamic follows the load, since nobody had started playback on the media player.
    EXPECT_EQ(host.methods(), std::vector<std::string>{"loadDynamicLocal"});
    EXPECT_TRUE(engine->isDynamicEqActive());
    // With the entry held by the native engine, the engine no longer reports a loaded playlist,
    // although the queue load itself succeeded.
    EXPECT_FALSE(engine->isPlaylistLoaded());
}

// Covers the whole order of an entry with shared output: load at the media player's position,
// correct the drift, start the native engine, and then pause the media player.
TEST_F(AudioEngineTest, EntryStartsAtTheMediaPlayersPositionAndPausesItAfterwards) {
    loadFile();
    startPlayingAt(42010ms);
    const std::size_t mark = media().requests.size();
    EncodableMap drifted = validStateMap(42000);
    host.answer("loadDynamicLocal", drifted);  // 10 ms away from the media player: re-sought
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());

    EXPECT_EQ(host.methods(), (std::vector<std::string>{"loadDynamicLocal", "seekDynamic", "playDynamic"}));
    // The arguments are read while `host.calls` is untouched; the reference points into that list,
    // so clearing it first would leave it dangling.
    const EncodableMap& load = *host.calls[0].arguments.map();
    EXPECT_EQ(*load.find("positionMs"), EncodableValue(std::int64_t{42010}));
    // inputs() asks for no processing by itself, so this flag is put into the message by
    // enableDynamicEq.
    EXPECT_EQ(*load.find("dsp")->map()->find("dynamic")->map()->find("enabled"), EncodableValue(true));
    // The load was asked for 42010 and answered 42000, so the second call seeks to the wanted
    // 42010 again.
    EXPECT_EQ(*host.calls[1].arguments.map()->find("positionMs"), EncodableValue(std::int64_t{42010}));
    EXPECT_EQ(after(mark), std::vector<std::string>{"pause"});  // only once the native engine plays
    EXPECT_TRUE(engine->isDynamicEqActive());
    EXPECT_TRUE(engine->isPlaying());
    // The position follows the newest native reply, not the requested seek: the scripted seek and
    // play replies both say 42000.
    EXPECT_EQ(engine->position(), 42000ms);
}

// A step to another entry must not carry over the old entry's position. With the media player
// still reporting 42 s after an index seek, a load that trusted this report would begin 42 s into
// the new item.
TEST_F(AudioEngineTest, AQueueStepOnTheNativePathStartsTheNewItemAtItsBeginning) {
    const QString first = generatedTone(QStringLiteral("step_a.flac"), 1.0);
    const QString second = generatedTone(QStringLiteral("step_b.flac"), 1.0);
    EXPECT_TRUE(runTask(engine->loadPlaylistWithMetadata({item(first), item(second)}, 0, 0us)).ok());
    startPlayingAt(42010ms);
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    // The media player still reports where the item it left was (42 s, handed back by the path).
    media().staleIndexSeeks = true;
    // Holds a function, not a task, so that each step starts inside its own trace and after the
    // call log has been cleared.
    struct Step {
        const char* name;
        std::function<QCoro::Task<Result<void>>()> run;
    };
    // The steps run one after another on the same engine, so each starts from the entry the one
    // before left current.
    const Step steps[] = {{"next", [this] { return engine->seekToNext(); }},
                          {"previous", [this] { return engine->seekToPrevious(); }},
                          {"index", [this] { return engine->seekToIndex(1); }}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        host.calls.clear();
        ASSERT_TRUE(runTask(step.run()).ok());
        // Looks for the load by name because a step may make other native calls around it; the
        // check that it was found must come before the iterator is used.
        const auto load = std::find_if(host.calls.begin(), host.calls.end(),
                                       [](const auto& call) { return call.method == "loadDynamicLocal"; });
        ASSERT_NE(load, host.calls.end());
        EXPECT_EQ(*load->arguments.map()->find("positionMs"), EncodableValue(std::int64_t{0}));
        EXPECT_TRUE(engine->isDynamicEqActive());
    }
}

// The native path hands its entry back at the entry's end, where libmpv moves on by itself; the
// step that follows goes to the entry after the one that ended, not one further.
TEST_F(AudioEngineTest, AStepAtTheEndOfANativeEntryGoesToTheNextEntryEvenIfTheMediaPlayerMovedOn) {
    QList<PlaylistAudioItem> items;
    for (const char* name : {"end_a.flac", "end_b.flac", "end_c.flac"})
        items.append(item(generatedTone(QString::fromLatin1(name), 1.0)));
    EXPECT_TRUE(runTask(engine->loadPlaylistWithMetadata(items, 0, 0us)).ok());
    // The entry is started at 1000 ms, but the scripted native replies say 42000, and that is the
    // position handed back on leaving.
    startPlayingAt(1000ms);
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    // Handing back at 42000 hits this end exactly, which makes the fake move from entry 0 to entry
    // 1 by itself. A step counted from there would land on entry 2, while the user asked for entry
    // 1.
    media().entryEnd = 42000ms;  // where the paused native path hands the entry back
    const std::size_t before = media().requests.size();
    ASSERT_TRUE(runTask(engine->seekToNext()).ok());
    EXPECT_EQ(media().event.currentIndex, 1);
    const auto requests = after(before);
    // Requests read as position and then entry, so this string would be a seek to the start of the
    // third file. The final index alone would not show a detour through it.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "seek 0 @2"), 0) << "the second entry was passed over";
}

TEST_F(AudioEngineTest, AnInversionChosenOnTheMediaPlayerTravelsWithTheNextEntry) {
    loadFile();
    startPlayingAt(42000ms);
    // Left is inverted and right is not, which the fake logs as "phase 10". No native call is made
    // while the media player plays.
    runTask(engine->setPhaseInvert(true, false));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(media().requests.back(), "phase 10");

    // This call has no default reply, so it must be scripted before the entry sends it.
    host.answer("setDynamicPhaseInvert", validStateMap(42000));
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    // The inversion is sent between load and play, so the native engine already has it when it is
    // told to start.
    EXPECT_EQ(host.methods(),
              (std::vector<std::string>{"loadDynamicLocal", "setDynamicPhaseInvert", "playDynamic"}));
    EXPECT_EQ(*host.calls[1].arguments.map(), (EncodableMap{{"left", true}, {"right", false}}));
}

// Bit-perfect output turns the usual order round: the media player is paused before the native
// load is sent, not after the native engine plays.
TEST_F(AudioEngineTest, WithBitPerfectTheMediaPlayerPausesBeforeTheLoad) {
    EXPECT_TRUE(runTask(engine->setBitPerfect(true)).ok());
    loadFile();
    startPlayingAt(42000ms);
    const std::size_t mark = media().requests.size();
    // The check sits inside the load's reply because the two fakes keep separate logs; only at
    // this moment can the test see that the pause had already been made.
    host.answers["loadDynamicLocal"] = [this, mark](const EncodableValue&) {
        EXPECT_EQ(after(mark), std::vector<std::string>{"pause"});
        return toolkit::MethodCallOutcome(validStateMap(42000));
    };
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    // Still a single pause: the one usually made after the native start is not repeated.
    EXPECT_EQ(after(mark), std::vector<std::string>{"pause"});
}

// A failed load is undone in both directions: the native engine is unloaded, and the media player
// is sent back to the position it held before the entry.
TEST_F(AudioEngineTest, AFailedEntryPutsTheMediaPlayerBackWhereItWas) {
    loadFile();
    startPlayingAt(42000ms);
    const std::size_t mark = media().requests.size();
    host.fail("loadDynamicLocal", "native_audio_error", "Output device busy");
    const Result<void> entered = runTask(engine->enableDynamicEq(inputs()));
    ASSERT_FALSE(entered.ok());
    // The error from the channel reaches the caller as one text made of its code, its message and
    // its absent details.
    EXPECT_EQ(entered.errorMessage(), "PlatformException(native_audio_error, Output device busy, null)");
    // Lets work queued by the failed entry run before both logs are compared.
    drainEvents();
    EXPECT_EQ(host.methods(), (std::vector<std::string>{"loadDynamicLocal", "unloadDynamic"}));
    // There is no "pause" in the list, since without bit-perfect the media player would be paused
    // only after a native start. The seek and the play are sent all the same.
    EXPECT_EQ(after(mark), (std::vector<std::string>{"seek 42000", "play"}));
    EXPECT_FALSE(engine->isDynamicEqActive());
    // The failed attempt leaves no native state behind, so listeners cannot mistake it for an
    // active path.
    EXPECT_EQ(engine->dynamicAudioStateOrNull(), nullptr);
}

TEST_F(AudioEngineTest, EntryRefusesAnUnknownRateAndAnIncompatibleSpeedLeavesThePath) {
    loadFile();
    // The rate is checked before anything is sent, so the refusal leaves nothing to undo and the
    // call log stays empty.
    const Result<void> early = runTask(engine->enableDynamicEq(inputs(0.0)));
    ASSERT_FALSE(early.ok());
    EXPECT_EQ(engineFailureOf(early.error()), EngineFailure::rateUnknown);
    EXPECT_EQ(early.errorMessage(),
              "Частота потока ещё не известна — обработка включится, как только начнётся песня.");
    EXPECT_TRUE(host.calls.empty());

    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    ASSERT_TRUE(engine->isDynamicEqActive());
    // The speed is limited first and judged afterwards: 5.0 becomes 3.0, and 3.0 makes the engine
    // leave the native path. The call still succeeds, since the media player takes the speed.
    EXPECT_TRUE(runTask(engine->setSpeed(5.0)).ok());  // applied as 3.0: no longer compatible
    EXPECT_FALSE(engine->isDynamicEqActive());
    EXPECT_EQ(engine->mediaPlayer().speed(), 3.0);
    // The incompatible speed stays in force, so the source cannot go back to the native path
    // either.
    EXPECT_FALSE(engine->canActivateNativeDspForCurrentSource());
    // Volume has an upper limit of 1.0, so 1.7 is accepted and stored as 1.0.
    EXPECT_TRUE(runTask(engine->setVolume(1.7)).ok());
    EXPECT_EQ(engine->volume(), 1.0);
}

TEST_F(AudioEngineTest, ACueTrackStaysOnTheMediaPlayer) {
    // A start offset makes the entry a clip of a larger file, and that alone rules out the native
    // path.
    loadFile(300000ms);
    EXPECT_FALSE(engine->canActivateNativeDspForCurrentSource());
    // Succeeds without entering: for a clip the request is not an error, playback just stays where
    // it is.
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(engine->isDynamicEqActive());
    ASSERT_TRUE(media().lastSource.has_value());
    // std::get throws if the source has another type, so these two lines also check that the queue
    // is a concatenation and its entry a clip.
    const auto& queue = std::get<torvelina::audio::ConcatenatingAudioSource>(*media().lastSource);
    const auto& clip = std::get<torvelina::audio::ClippingAudioSource>(queue.children.at(0));
    EXPECT_EQ(clip.start, std::optional<torvelina::audio::Micros>(300s));
}

// An entry asked for during a queue load has to wait, because the media player's path and position
// still belong to the old queue.
TEST_F(AudioEngineTest, AnEntryAskedForWhileAQueueLoadsStartsWhereTheLoadPutsTheItem) {
    const QString other = generatedTone(QStringLiteral("engine2.flac"), 1.0);
    auto load = heldQueueLoad(other, 500ms);
    // Proves that the load is really being held, and guards the later use of the optional, which
    // must not be empty.
    ASSERT_TRUE(media().pendingLoad.has_value());
    // Returns success although nothing has been sent; the wish is remembered and carried out once
    // the load completes.
    EXPECT_TRUE(runTask(engine->enableSpectrumAnalyzer(inputs())).ok());
    EXPECT_TRUE(host.calls.empty());
    // Releasing the load lets the waiting entry run before the load's own task finishes, with the
    // new file's path and the 500 ms asked for.
    media().pendingLoad->complete();
    EXPECT_TRUE(runTask(std::move(load)).ok());

    ASSERT_EQ(host.methods(), std::vector<std::string>{"loadDynamicLocal"});
    const EncodableMap& started = *host.calls[0].arguments.map();
    EXPECT_EQ(*started.find("path"), EncodableValue(other.toStdString()));
    EXPECT_EQ(*started.find("positionMs"), EncodableValue(std::int64_t{500}));
    EXPECT_TRUE(engine->isDynamicEqActive());
}

// A load overtaken by a later command ends with a special error. The caller can tell it from a
// real failure, and it never reaches the playback errors shown to the user.
TEST_F(AudioEngineTest, APauseSupersedesARunningLoadWithoutAnError) {
    auto load = heldQueueLoad(generatedTone(QStringLiteral("engine2.flac"), 1.0), 0us);
    ASSERT_TRUE(media().pendingLoad.has_value());
    EXPECT_TRUE(runTask(engine->pause()).ok());
    media().pendingLoad->complete();
    // The held load is completed only after the pause, so the task finds on waking that it has
    // been overtaken, although the media player loaded the file.
    const Result<void> overtaken = runTask(std::move(load));
    ASSERT_FALSE(overtaken.ok());
    EXPECT_TRUE(isSupersededLoad(overtaken.error()));
    drainEvents();
    EXPECT_TRUE(errors.isEmpty());

    // The counterpart to the empty list above: a real media-player failure does arrive, so the
    // silence was not due to a dead subscription.
    media().fail("Failed to open x.");
    EXPECT_EQ(errors, QStringList{QStringLiteral("Failed to open x.")});
}

// An entry the media player went past by itself is told as a skip, not as a failure to act on.
TEST_F(AudioEngineTest, AnEntryTheMediaPlayerSkippedIsToldApartFromAFailure) {
    loadFile();
    QStringList skipped;
    // The subscription is kept in a named variable so that it is still alive when the skip is
    // reported.
    const torvelina::Subscription told = engine->skippedItemStream().listen([&](const QString& path) { skipped << path; });
    media().skip("/music/empty.mp3");
    EXPECT_EQ(skipped, QStringList{QStringLiteral("/music/empty.mp3")});
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AudioEngineTest, PollsBackOffAfterFailuresAndRecoverOnSuccess) {
    loadFile();
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());  // the reply says playing: 33 ms polls
    std::vector<long> pollTimes;
    bool failing = true;
    const auto start = clock.now();
    // Replaces the scripted reply with one that notes when each poll comes, relative to `start`,
    // and fails until the flag is turned.
    host.answers["getDynamicState"] = [&](const EncodableValue&) {
        pollTimes.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start).count());
        if (failing)
            return toolkit::MethodCallOutcome(toolkit::MethodError{"native_audio_error", "down", {}});
        return toolkit::MethodCallOutcome(validStateMap(42000));
    };
    // 270 steps of 33 ms reach 8910 ms, one step past the last expected poll at 8877.
    for (int tick = 0; tick < 270; ++tick) {
        clock.advance(33ms);
        drainEvents();
    }
    // The gaps grow with each failure: 264, 528, 1023, 2013 and 5016 ms. They are whole multiples
    // of 33 because the clock moves only in such steps.
    EXPECT_EQ(pollTimes, (std::vector<long>{33, 297, 825, 1848, 3861, 8877}));
    failing = false;
    // Recovery does not shorten the wait already running: the next poll comes at 8877 + 5016 =
    // 13893, which also shows that the gap has stopped growing. 153 more steps end at 13959,
    // leaving room for two polls at the normal rate.
    pollTimes.clear();
    for (int tick = 0; tick < 153; ++tick) {
        clock.advance(33ms);
        drainEvents();
    }
    EXPECT_EQ(pollTimes, (std::vector<long>{13893, 13926, 13959}));  // every 33 ms again
}

TEST_F(AudioEngineTest, AFileThatEndsWhilePlayingIsPausedButALiveStreamIsNot) {
    loadFile();
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    // The state is completed yet still says playing, and this is the case in which the engine
    // itself has to send the pause.
    EncodableMap ended = validStateMap(60000);
    ended.set("completed", true);
    host.answer("getDynamicState", ended);
    EncodableMap paused = ended;
    paused.set("playing", false);
    host.answer("pauseDynamic", paused);
    host.calls.clear();
    clock.advance(33ms);
    drainEvents();
    // The poll that sees the end is followed by a second read, and only then by the pause.
    EXPECT_EQ(host.methods(),
              (std::vector<std::string>{"getDynamicState", "getDynamicState", "pauseDynamic"}));
    ASSERT_NE(engine->dynamicAudioStateOrNull(), nullptr);
    EXPECT_FALSE(engine->dynamicAudioStateOrNull()->playing);
    EXPECT_FALSE(engine->isPlaying());

    // The same ended state marked as live must not cause a pause. Only the absence of that call is
    // checked, not how many polls were made.
    ended.set("live", true);
    host.answer("getDynamicState", ended);
    host.calls.clear();
    clock.advance(300ms);
    drainEvents();
    for (const std::string& method : host.methods()) EXPECT_NE(method, "pauseDynamic");
}

// With late initial seeks in the fake, the media player's own report cannot be relied on right
// after a load, so the native start must use the position given to the load.
TEST_F(AudioEngineTest, ANewQueueEntersTheNativePathWhereTheLoadPutsTheItem) {
    NativeDspInputs withCompressor = inputs();
    withCompressor.compressor.enabled = true;
    EXPECT_TRUE(runTask(engine->configureDynamicEq(withCompressor)).ok());
    // This first load already enters the native path, so the load under test replaces a native
    // entry; the calls it made are cleared before the measurement.
    loadFile();
    media().lateInitialSeeks = true;
    host.calls.clear();
    const QString flac = generatedTone(QStringLiteral("restored.flac"), 1.0);
    EXPECT_TRUE(runTask(engine->loadPlaylistWithMetadata({item(flac)}, 0, 2000ms)).ok());
    const auto load = std::find_if(host.calls.begin(), host.calls.end(),
                                   [](const auto& call) { return call.method == "loadDynamicLocal"; });
    ASSERT_NE(load, host.calls.end());
    EXPECT_EQ(*load->arguments.map()->find("positionMs"), EncodableValue(std::int64_t{2000}));
}

TEST_F(AudioEngineTest, APollAnsweredAfterAQueueStepSaysNothingOfTheNewItem) {
    const QString first = generatedTone(QStringLiteral("step_a.flac"), 1.0);
    const QString second = generatedTone(QStringLiteral("step_b.flac"), 1.0);
    EXPECT_TRUE(runTask(engine->loadPlaylistWithMetadata({item(first), item(second)}, 0, 0us)).ok());
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    // Holds back the next state reply, so the poll stays open while the queue moves on.
    host.holdNext.insert("getDynamicState");
    clock.advance(33ms);
    drainEvents();
    // Makes sure a poll really is in flight before the step; without it the test would pass
    // without testing anything.
    ASSERT_EQ(host.pending.size(), 1u);

    ASSERT_TRUE(runTask(engine->seekToNext()).ok());
    ASSERT_TRUE(runTask(engine->play()).ok());
    host.calls.clear();
    // The first item's end (already paused there), asked for before the step, arrives after it.
    EncodableMap ended = validStateMap(1000, false);
    ended.set("completed", true);
    // Taken for the new item, this reply would mark it as completed and stopped. The engine has to
    // drop it because it was asked for on behalf of the previous entry.
    host.releaseHeld(ended);
    drainEvents();
    for (const std::string& method : host.methods()) EXPECT_NE(method, "pauseDynamic");
    EXPECT_TRUE(engine->isPlaying());
    ASSERT_NE(engine->dynamicAudioStateOrNull(), nullptr);
    EXPECT_FALSE(engine->dynamicAudioStateOrNull()->completed);
}

TEST_F(AudioEngineTest, AnUnchangedAnswerPublishesNothing) {
    loadFile();
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    int published = 0;
    const auto subscription =
        engine->dynamicAudioStateStream().listen([&](const NativeState&) { ++published; });
    // Drops whatever listening itself may have delivered, so that the count covers the polls
    // alone.
    published = 0;
    for (int tick = 0; tick < 5; ++tick) {
        clock.advance(33ms);
        drainEvents();
    }
    EXPECT_EQ(published, 1);  // the first poll's answer differs from the load reply; the rest repeat it
}

// Leaving reads the state, pauses and then unloads, and after that hands position and playback
// over to the media player.
TEST_F(AudioEngineTest, DisablingTheDynamicEqLeavesAndResumesTheMediaPlayer) {
    EXPECT_TRUE(runTask(engine->setBitPerfect(true)).ok());
    loadFile();
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    const std::size_t mark = media().requests.size();
    host.calls.clear();
    // Differs from the pause reply in both position and playing flag, so the test can tell which
    // reply each handed-over value comes from.
    host.answer("getDynamicState", validStateMap(43000, true));
    EXPECT_TRUE(runTask(engine->disableDynamicEq()).ok());
    drainEvents();
    EXPECT_EQ(host.methods(), (std::vector<std::string>{"getDynamicState", "pauseDynamic", "unloadDynamic"}));
    // "play" is sent although the pause reply says stopped, so whether to resume is decided from
    // the state before the pause.
    EXPECT_EQ(after(mark), (std::vector<std::string>{"seek 42000", "play"}));  // the pause reply's position
    EXPECT_FALSE(engine->isDynamicEqActive());
}

TEST_F(AudioEngineTest, LeavingFailsWhenTheMediaPlayerRefusesToTakeOver) {
    loadFile();
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    // Makes the fake refuse the seek by which the media player takes over the position.
    media().refusedSeek = "Seek refused.";
    const Result<void> left = runTask(engine->disableDynamicEq());
    ASSERT_FALSE(left.ok());
    EXPECT_EQ(left.errorMessage(), "Seek refused.");
    EXPECT_FALSE(engine->isDynamicEqActive());  // the native engine is unloaded all the same
}

TEST_F(AudioEngineTest, SettingsOutsideTheEnginesRangeUndoTheEntryAsARefusal) {
    loadFile();
    startPlayingAt(42000ms);
    const std::size_t mark = media().requests.size();
    NativeDspInputs outOfRange = inputs();
    // Far above the upper limit of 6.0 named in the expected message, so the check fails before a
    // load message is sent.
    outOfRange.dynamic.maximumCutDb = 1000.0;
    const Result<void> entered = runTask(engine->enableDynamicEq(outOfRange));
    ASSERT_FALSE(entered.ok());
    EXPECT_EQ(engineFailureOf(entered.error()), EngineFailure::settingsOutOfRange);
    EXPECT_EQ(entered.errorMessage(),
              "Invalid argument (maximumCutDb): must be finite and inside 0.0..6.0: 1000.0");
    drainEvents();
    EXPECT_EQ(host.methods(), std::vector<std::string>{"unloadDynamic"});  // nothing was sent
    // The same way back as after a failed load: the earlier position is restored and playback goes
    // on.
    EXPECT_EQ(after(mark), (std::vector<std::string>{"seek 42000", "play"}));
    EXPECT_FALSE(engine->isDynamicEqActive());

    // Within range the same request enters; the settings check guards a reconfiguration too.
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    // A refused reconfiguration does less than a refused entry: the error is returned, but the
    // native path stays active.
    const Result<void> configured = runTask(engine->configureDynamicEq(outOfRange));
    ASSERT_FALSE(configured.ok());
    EXPECT_EQ(engineFailureOf(configured.error()), EngineFailure::settingsOutOfRange);
    EXPECT_TRUE(engine->isDynamicEqActive());
}

TEST_F(AudioEngineTest, PublishedStreamsSwitchWithThePath) {
    loadFile();
    std::vector<EngineTransportState> states;
    std::vector<PositionData> positions;
    const auto s1 =
        engine->playerStateStream().listen([&](const EngineTransportState& s) { states.push_back(s); });
    const auto s2 =
        engine->positionDataStream().listen([&](const PositionData& p) { positions.push_back(p); });
    // Nothing has happened since listening began, so this first value shows that the stream
    // delivers the current state to a new listener at once.
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), (EngineTransportState{false, EngineTransportStage::ready}));
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    // play() was never called; the playing flag comes from the native replies, which now feed the
    // stream in place of the media player.
    EXPECT_EQ(states.back(), (EngineTransportState{true, EngineTransportStage::ready}));
    // Position and duration both come from the native state map. The generated file lasts one
    // second, so a duration of 60 s cannot be the media player's.
    EXPECT_EQ(positions.back().position, 42s);
    EXPECT_EQ(positions.back().duration, 60s);
    EXPECT_TRUE(runTask(engine->disableDynamicEq()).ok());
    drainEvents();
    // Back on the media player, which resumes because the native engine was playing.
    EXPECT_EQ(states.back(), (EngineTransportState{true, EngineTransportStage::ready}));
}

TEST_F(AudioEngineTest, WhileOnlyThePositionShowsTheMediaPlayersReportsGoOnAsWhatShowsItTurns) {
    loadFile();
    std::vector<std::int64_t> heard;
    const auto listening = engine->positionDataStream().listen([&](const PositionData& p) {
        heard.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(p.position).count());
    });
    // Clears the list, feeds the positions in order and returns those that got through. The
    // engine's memory of the last published position carries over from one call to the next.
    const auto report = [&](std::initializer_list<std::chrono::milliseconds> positions) {
        heard.clear();
        for (const auto at : positions) media().reportPosition(at);
        return heard;
    };
    // 200 s over a seek bar of 500 pixels: a pixel every 400 ms.
    engine->setTelemetryShown(false, 500);
    // 10'000 lies on pixel 25, as do 10'100 and 10'390, so those two are held back. 10'400 reaches
    // pixel 26 and 10'700 stays on it; 11'010 begins a new second, and the last report goes
    // backwards.
    EXPECT_EQ(report({10'000ms, 10'100ms, 10'390ms, 10'400ms, 10'700ms, 11'010ms, 10'000ms}),
              (std::vector<std::int64_t>{10'000, 10'400, 11'010, 10'000}))
        << "the pixel turns, the second turns, a step back";
    engine->setTelemetryShown(true, 500);
    EXPECT_EQ(report({10'050ms, 10'100ms}), (std::vector<std::int64_t>{10'050, 10'100}))
        << "meters shown: every report";
    // With no window the pixels no longer count, only the seconds: 10'150 and 10'200 fall in the
    // second already published, 11'000 begins the next.
    engine->setInterfaceShown(false);
    EXPECT_EQ(report({10'150ms, 10'200ms, 11'000ms}), (std::vector<std::int64_t>{11'000}))
        << "no window shown";
    engine->setInterfaceShown(true);
    EXPECT_EQ(report({199'000ms, 199'030ms}), (std::vector<std::int64_t>{199'000, 199'030}))
        << "the last moments: every report";
}

TEST_F(AudioEngineTest, TheOutputDeviceReachesBothPaths) {
    host.answer("setOutputDevice", validStateMap(0, false));
    // The surrounding spaces are there on purpose: the media player's setting is trimmed, while
    // the native engine receives the text exactly as given.
    const NativeState reply = runTask(engine->setOutputDevice(QStringLiteral(" hw:CARD=DAC,DEV=0 "))).value();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(torvelina::mpv::MpvAudioBackend::audioDevice, QStringLiteral("hw:CARD=DAC,DEV=0"));
    EXPECT_EQ(*host.calls.at(0).arguments.map()->find("deviceId"), EncodableValue(" hw:CARD=DAC,DEV=0 "));
    EXPECT_EQ(engine->dynamicAudioStateOrNull(), reply);  // published on either path
    // The device is a static setting of the backend, so it outlives this fixture and has to be set
    // back for the tests that follow.
    runTask(torvelina::mpv::MpvAudioBackend::setAudioDevice(QString()));
}

TEST_F(AudioEngineTest, QueueEditsFollowTheMediaPlayer) {
    const QString a = generatedTone(QStringLiteral("e1.flac"), 1.0),
                  b = generatedTone(QStringLiteral("e2.flac"), 1.0),
                  c = generatedTone(QStringLiteral("e3.flac"), 1.0);
    EXPECT_TRUE(runTask(engine->loadPlaylistWithMetadata({item(a), item(b), item(c)}, 0, 0us)).ok());
    std::size_t mark = media().requests.size();

    // The same queue with a changed title only repositions.
    PlaylistAudioItem renamed = item(b);
    // The id stays the same, which is what makes this still the same queue for the engine.
    renamed.title = QStringLiteral("other");
    EXPECT_TRUE(runTask(engine->loadPlaylistWithMetadata({item(a), renamed, item(c)}, 2, 5s)).ok());
    // No load appears in the log: the media player is paused and moved to the third entry at 5000
    // ms.
    EXPECT_EQ(after(mark), (std::vector<std::string>{"pause", "seek 5000 @2"}));

    mark = media().requests.size();
    // The list names old indices in their new order, so the third entry comes first and the other
    // two keep their order; a single move from 2 to 0 does it.
    EXPECT_TRUE(runTask(engine->reorderPlaylist({2, 0, 1})).ok());
    EXPECT_EQ(after(mark), std::vector<std::string>{"move 2 0"});
    // A list that is no permutation is a caller's mistake and throws, here because 0 occurs twice
    // and 2 is missing. FAIL() is reached only if nothing was thrown.
    try {
        EXPECT_TRUE(runTask(engine->reorderPlaylist({0, 0, 1})).ok());
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "originalIndicesInNewOrder: Expected a complete playlist permutation");
    }
    // This is a valid permutation of four, but the queue has three entries. Such a mismatch with
    // the present state comes back as an error result and is not thrown.
    const Result<void> mismatched = runTask(engine->reorderPlaylist({0, 1, 2, 3}));
    ASSERT_FALSE(mismatched.ok());
    EXPECT_EQ(engineFailureOf(mismatched.error()), EngineFailure::nativeState);
    EXPECT_EQ(mismatched.errorMessage(), "The loaded playlist does not match the new order");
    mark = media().requests.size();
    // An index past the end is limited to the queue's length, so 99 becomes 3 and the item is
    // appended.
    EXPECT_TRUE(runTask(engine->insertPlaylistItem(99, item(a))).ok());
    EXPECT_EQ(after(mark), std::vector<std::string>{"insert 3"});

    media().refusedInsert = "Insert refused.";
    const Result<void> added = runTask(engine->addPlaylistItem(item(b)));
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.errorMessage(), "Insert refused.");
}

TEST_F(AudioEngineTest, ANativeFileThatStopsByItselfReportsWhyOnce) {
    struct Row {
        const char* name;
        bool playing, completed, live;
        const char* error;  // "" for none
        bool reported;
    };
    // Two rows are reported: playback stopped with an error text on a source that is not live. The
    // station row has a text too, but being live keeps it silent here.
    const Row rows[] = {
        {"the network read broke off", false, false, false, "Network read failed: End of file", true},
        {"the output failed", false, false, false, "Битовый вывод прервался: код -5 (Input/output error)",
         true},
        {"the file ended", false, true, false, "", false},
        {"still playing", true, false, false, "", false},
        {"a station (its supervision reports it)", false, false, true, "Станция замолчала и не отозвалась.",
         false},
        {"paused by the caller", false, false, false, "", false},
    };
    // Serves as the earlier state for each row, since a reason is looked for at the change from
    // playing to stopped.
    const DynamicAudioState playing = DynamicAudioState::fromMap(validStateMap(42000)).value();
    for (const Row& row : rows) {
        EncodableMap next = validStateMap(43000, row.playing);
        next.set("completed", row.completed);
        next.set("live", row.live);
        next.set("error", std::string(row.error));
        const DynamicAudioState current = DynamicAudioState::fromMap(next).value();
        const std::optional<QString> reason = nativeStopReason(&playing, current);
        EXPECT_EQ(reason.has_value(), row.reported) << row.name;
        // The text is read only where one is expected, because an empty optional must not be
        // dereferenced.
        if (row.reported) {
            EXPECT_EQ(*reason, QString::fromUtf8(row.error)) << row.name;
        }
        // Without an earlier state there is no change to judge, so even a stopped state with an
        // error gives no reason.
        EXPECT_FALSE(nativeStopReason(nullptr, current)) << row.name;
        EXPECT_FALSE(nativeStopReason(&current, current)) << row.name;  // already stopped: said once
    }

    // Through the poll: the reason reaches the playback errors once.
    loadFile();
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    // One good poll first, so that the engine holds a playing state when the broken one arrives.
    clock.advance(33ms);
    drainEvents();
    EncodableMap broken = validStateMap(43000, false);
    broken.set("error", std::string("Network read failed: End of file"));
    host.answer("getDynamicState", broken);
    // The broken state stays scripted for 660 ms, which gives repeated polls every chance to
    // report it again.
    for (int tick = 0; tick < 20; ++tick) {
        clock.advance(33ms);
        drainEvents();
    }
    EXPECT_EQ(errors, QStringList{QStringLiteral("Network read failed: End of file")});
    EXPECT_FALSE(engine->isPlaying());
}

TEST_F(AudioEngineTest, WhileNoWindowIsShownOnlyPlaybacksFactsAreReadAndShowingCatchesUp) {
    struct Row {
        const char* name;
        std::function<void(EncodableMap&)> event;
        const char* act;          // the call playback makes on it, "" for none
        const char* reported;     // the playback error it reports, "" for none
    };
    const Row rows[] = {
        {"the file ended", [](EncodableMap& m) { m.set("completed", true); }, "pauseDynamic", ""},
        {"the file stopped with an error",
         [](EncodableMap& m) {
             m.set("playing", false);
             m.set("error", std::string("Network read failed: End of file"));
         },
         "", "Network read failed: End of file"},
    };
    for (const Row& row : rows) {
        // Calls the fixture's own teardown and setup to start over. `errors` is a member that
        // SetUp() does not empty, so it is cleared by hand, and SetUp() also restores the default
        // replies that the row before replaced.
        if (&row != rows) {  // a fresh engine for each row
            TearDown();
            errors.clear();
            SetUp();
        }
        loadFile();
        EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
        // This poll brings the position to 43000, the value that must stay put while no window is
        // shown.
        clock.advance(33ms);
        drainEvents();
        engine->setInterfaceShown(false);
        drainEvents();  // the engine hears that nothing shows its spectrum
        int published = 0;
        const auto subscription =
            engine->dynamicAudioStateStream().listen([&](const NativeState&) { ++published; });
        published = 0;
        // The position and the telemetry move on; nothing that playback acts on changes.
        const auto answerState = [this](const EncodableMap& state) {
            host.answer("getDynamicState", state);
            host.answer("getPlaybackFacts", playbackFactsOf(state));
        };
        answerState(validStateMap(50000));
        host.calls.clear();
        for (int tick = 0; tick < 10; ++tick) {
            clock.advance(33ms);
            drainEvents();
        }
        // Ten ticks give ten reads of the facts and none of the whole state: the rate stays the
        // same, only the reply is smaller.
        EXPECT_EQ(host.methods(), std::vector<std::string>(10, "getPlaybackFacts")) << row.name;
        EXPECT_EQ(published, 0) << row.name << ": nothing to repaint";
        // The native engine is at 50000 by now, but the facts have not changed, so the whole state
        // is not read and the engine keeps the position it last knew.
        EXPECT_EQ(engine->position(), 43000ms) << row.name;

        // What playback acts on still arrives, with the whole state.
        EncodableMap changed = validStateMap(51000);
        row.event(changed);
        answerState(changed);
        EncodableMap paused = changed;
        paused.set("playing", false);
        host.answer("pauseDynamic", paused);
        host.calls.clear();
        clock.advance(33ms);
        drainEvents();
        drainEvents();  // the facts, the whole state, then the pause: one hop more than when shown
        const std::vector<std::string> methods = host.methods();
        // Searched for by name, since the rows lead to different calls after the read.
        EXPECT_NE(std::find(methods.begin(), methods.end(), "getDynamicState"), methods.end()) << row.name;
        if (*row.act) {
            EXPECT_NE(std::find(methods.begin(), methods.end(), row.act), methods.end()) << row.name;
        }
        EXPECT_EQ(errors, *row.reported ? QStringList{QString::fromUtf8(row.reported)} : QStringList()) << row.name;
        EXPECT_FALSE(engine->isPlaying()) << row.name;
        EXPECT_EQ(engine->position(), 51000ms) << row.name;

        // Shown again: the whole state is published at once, without waiting for a tick.
        answerState(validStateMap(52000, false));
        host.calls.clear();
        published = 0;
        engine->setInterfaceShown(true);
        drainEvents();
        // The engine is told that its spectrum is wanted before the state is read, and both happen
        // without an advance of the clock.
        EXPECT_EQ(host.methods(), (std::vector<std::string>{"setSpectrumShown", "getDynamicState"}))
            << row.name;
        EXPECT_EQ(published, 1) << row.name;
        EXPECT_EQ(engine->position(), 52000ms) << row.name;
    }
}

TEST_F(AudioEngineTest, TheEngineIsToldWhenNothingShowsItsSpectrumAndWhenSomethingDoesAgain) {
    // Returns the flags sent since the last call and empties the log, so each check sees only its
    // own step.
    const auto told = [this] {
        std::vector<bool> shown;
        for (const auto& call : host.calls)
            if (call.method == "setSpectrumShown")
                shown.push_back(*call.arguments.map()->find("shown") == EncodableValue(true));
        host.calls.clear();
        return shown;
    };
    host.calls.clear();
    engine->setTelemetryShown(false, 500);
    engine->setTelemetryShown(false, 600);  // the seek bar alone changed
    drainEvents();
    // Two calls, one message: a new seek bar width does not change whether the spectrum is shown.
    EXPECT_EQ(told(), std::vector<bool>{false});
    engine->setTelemetryShown(true);
    drainEvents();
    EXPECT_EQ(told(), std::vector<bool>{true});
    // A hidden window shows nothing either; shown again with its meters, the spectrum is wanted.
    engine->setInterfaceShown(false);
    engine->setTelemetryShown(false);
    drainEvents();
    // The window and the meters are both off, but the engine is told once, since the second change
    // does not alter the result.
    EXPECT_EQ(told(), std::vector<bool>{false});
    engine->setTelemetryShown(true);
    engine->setInterfaceShown(true);
    drainEvents();
    // The meters come back while the window is still hidden and the window follows; together they
    // give a single message.
    EXPECT_EQ(told(), std::vector<bool>{true});
}

TEST_F(AudioEngineTest, WhileOnlyThePositionIsShownTheStateIsReadAsItsClockTurns) {
    loadFile();
    EXPECT_TRUE(runTask(engine->enableDynamicEq(inputs())).ok());
    clock.advance(33ms);
    drainEvents();
    // Counts the whole-state reads since the log was last cleared, leaving other calls aside.
    const auto reads = [this] {
        const std::vector<std::string> methods = host.methods();
        return std::count(methods.begin(), methods.end(), "getDynamicState");
    };
    // Nothing on screen follows the telemetry: a second of playing reads the state about once.
    host.answer("getDynamicState", validStateMap(43400));
    engine->setTelemetryShown(false);
    host.calls.clear();
    // 60 ticks are 1980 ms, which at the full rate would be about 60 reads; the bounds below allow
    // two to four.
    for (int tick = 0; tick < 60; ++tick) {
        clock.advance(33ms);
        drainEvents();
    }
    EXPECT_GE(reads(), 2);
    EXPECT_LE(reads(), 4);

    // The meters are shown again: read at once, then at the full rate.
    host.calls.clear();
    engine->setTelemetryShown(true);
    drainEvents();
    // This read comes without an advance of the clock, so the meters do not have to wait for the
    // slow schedule to run out.
    EXPECT_EQ(reads(), 1);
    for (int tick = 0; tick < 10; ++tick) {
        clock.advance(33ms);
        drainEvents();
    }
    // The read at once still counts here, so ten ticks at the full rate bring the total to ten or
    // more.
    EXPECT_GE(reads(), 10);
}
