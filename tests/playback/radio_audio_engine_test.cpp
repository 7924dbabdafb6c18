// The engine front opening stations: every station goes to the native path, candidates are tried
// in turn, a station without a plan plays with the flat 48 kHz one, and the native engine's live
// buffer is the station's reserve.

#include "app/core/services/radio_journal.h"
#include "app/features/playback/data/datasources/audio_engine.h"

#include "platform/state/manual_clock.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include "playback/fake_audio_platform.h"
#include "playback/fake_engine_channel.h"
#include "playback/native_state_maps.h"
#include "support/run_task.h"

using namespace std::chrono_literals;
using namespace torvelina::playback;
using torvelina::Result;
using namespace torvelina::native_audio;
using playback_test::FakeAudioPlatform;
using playback_test::FakeEngineChannel;
using playback_test::validStateMap;
using testing_support::runTask;
using toolkit::EncodableMap;
using toolkit::EncodableValue;

namespace {

// Starts from a complete valid state and adds the live fields on top. The error key is left out
// altogether when no text is given, rather than sent empty.
EncodableMap liveState(int liveStateCode, std::int64_t bufferedMs, const char* error = nullptr) {
    EncodableMap map = validStateMap(0, false);
    map.set(EncodableValue("live"), EncodableValue(true));
    map.set(EncodableValue("liveState"), EncodableValue(liveStateCode));
    map.set(EncodableValue("liveBufferedMs"), EncodableValue(bufferedMs));
    if (error) map.set(EncodableValue("liveError"), EncodableValue(std::string(error)));
    return map;
}

std::string urlOf(const EncodableValue& arguments) { return *arguments.map()->find("url")->text(); }

// Runs the real engine front and bridge against a scripted host channel. SetUp() must install the
// answers before a test loads a station, and the recorded host calls then show which addresses
// were tried.
class RadioAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        torvelina::RadioJournal::setSink([this](const QString& line) { journal << line; });
        engine = std::make_unique<AudioEngine>(
            std::make_shared<AudioEngineBridge>(messenger),
            std::make_unique<torvelina::audio::AudioPlayer>("main", &platform), clock);
        host.answer("unloadDynamic", validStateMap(0, false));
        host.answer("getDynamicState", validStateMap(0, false));
        // The answer depends on the address: the dead one gets an error text and an empty buffer,
        // while others get 7400 ms buffered, the figure the reserve check expects.
        host.answers["loadDynamicLive"] = [](const EncodableValue& arguments) {
            if (urlOf(arguments) == "http://dead.test/a")
                return toolkit::MethodCallOutcome(
                    EncodableValue(liveState(5, 0, "Станция не открылась (код -111).")));
            return toolkit::MethodCallOutcome(EncodableValue(liveState(2, 7400)));
        };
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before the journal list is destroyed.
        torvelina::RadioJournal::setSink({});
        // The engine goes first, and the events it left queued are then processed while the
        // messenger, host and platform still exist.
        engine.reset();
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Keeps the order of the calls, so it shows the order of attempts as well as the addresses.
    std::vector<std::string> liveUrls() const {
        std::vector<std::string> urls;
        for (const auto& call : host.calls)
            if (call.method == "loadDynamicLive") urls.push_back(urlOf(call.arguments));
        return urls;
    }

    // The order of these members matters: host is built on messenger, and engine is declared after
    // what it uses, so it would be destroyed before them.
    toolkit::BinaryMessenger messenger;
    FakeEngineChannel host{messenger};
    FakeAudioPlatform platform;
    torvelina::ManualClock clock;
    std::unique_ptr<AudioEngine> engine;
    QStringList journal;
};

TEST_F(RadioAudioEngineTest, AStationOpensOnTheNativePathFromItsFallbackWithTheFlatPlan) {
    PlaylistAudioItem station;
    station.id = QStringLiteral("http://dead.test/a");
    station.adaptiveFallbackPaths = {QStringLiteral("https://spare.test/b")};
    const Result<RadioLoadResult> result = runTask(engine->loadRadioWithMetadata(station, 0));
    ASSERT_TRUE(result.ok()) << result.errorMessage();
    // The 1 is the position among the candidates, where the station's own id is 0. The flag is
    // true here for an address from adaptiveFallbackPaths.
    EXPECT_EQ(result.value(), (RadioLoadResult{1, true}));
    EXPECT_EQ(liveUrls(), (std::vector<std::string>{"http://dead.test/a", "https://spare.test/b"}));
    EXPECT_TRUE(engine->isLiveActive());
    EXPECT_FALSE(engine->isPlaylistLoaded());
    EXPECT_EQ(engine->liveReserve(), std::optional<std::chrono::milliseconds>(7400ms));
    // One line for the address that opened; the failed first attempt leaves none.
    EXPECT_EQ(
        journal,
        QStringList{QStringLiteral("TorvelinaRadio: дорога: наш движок Windows — https://spare.test/b")});
    // Refers into the last recorded host call, so it expects the successful station load to be the
    // latest one and must be read before further calls are made.
    const EncodableMap& dsp = *host.calls.back().arguments.map()->find("dsp")->map();
    EXPECT_EQ(*dsp.find("preampLinear"), EncodableValue(1.0));  // the flat station plan
    EXPECT_TRUE(dsp.find("staticSections")->list()->empty());
    EXPECT_EQ(*dsp.find("dynamic")->map()->find("maximumCutDb"), EncodableValue(2.0));
}

TEST_F(RadioAudioEngineTest, TheLastCandidatesMessageIsReported) {
    PlaylistAudioItem station;
    station.id = QStringLiteral("http://dead.test/a");
    station.alternateStreamUrls = {QStringLiteral("ftp://nowhere.test/c")};
    // Starting from candidate 1 puts the ftp address first and the dead one second, so the
    // reported message comes from candidate 0, the last one tried.
    const Result<RadioLoadResult> result = runTask(engine->loadRadioWithMetadata(station, 1));
    ASSERT_FALSE(result.ok()) << "the station opened";
    EXPECT_EQ(engineFailureOf(result.error()), EngineFailure::stationUnplayable);
    EXPECT_EQ(result.errorMessage(), "Станция не открылась (код -111).");
    EXPECT_EQ(liveUrls(), std::vector<std::string>{"http://dead.test/a"});  // ftp is refused before any call
    EXPECT_FALSE(engine->isDynamicEqActive());
}

}  // namespace
