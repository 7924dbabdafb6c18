// The now-playing format provider with a fake engine, probe and header readers, and remote files
// served by the loopback HTTPS stand-in: the facts of each kind of item, the live-stream fields and the
// output line per engine state, abandoned starts, and one value per shown change.

#include "app/core/network/cloud_http_client.h"
#include "app/features/cloud/data/http_range_source.h"
#include "app/features/playback/presentation/providers/now_playing_format_provider.h"
#include "support/https_stand_in.h"
#include "support/run_task.h"
#include "ui/now_playing/head_bytes.h"
#include "ui/now_playing/language_scope.h"

#include <QTest>

#include <gtest/gtest.h>

#include <coroutine>
#include <utility>

namespace torvelina::playback {
namespace {

using namespace std::chrono_literals;
using native_audio::DynamicAudioState;
using std::nullopt;
using testing_support::HttpsStandIn;
using testing_support::StandInAnswer;
using testing_support::StandInRequest;

Track fileTrack(const QString& path) {
    Track track;
    track.id = path;
    track.filePath = path;
    return track;
}

// The id is the prefix radio_ and the station id. The fake catalogue is keyed by the bare id, so
// "radio_known" has to reach it as "known".
Track stationTrack(const QString& stationId) {
    Track track;
    track.id = QStringLiteral("radio_") + stationId;
    track.filePath = QStringLiteral("https://stream.example/live");
    return track;
}

// Each state starts from the defaults, so nothing carries over from the state sent before it. The
// change runs after loaded is set, which lets a test turn loaded off again.
NativeState engineState(auto change) {
    DynamicAudioState state;
    state.loaded = true;
    change(state);
    return std::make_shared<const DynamicAudioState>(state);
}

// A probe that answers only when the test opens its gate: the waiting probe resumes inside release().
struct Gate {
    bool open = false;
    std::coroutine_handle<> waiting{};
    void release() {
        open = true;
        // The handle is cleared before the resume, so a second release() cannot resume a coroutine
        // that has already run on, and a test can see from the empty handle that nobody waits.
        if (const auto resume = std::exchange(waiting, {})) resume.resume();
    }
};

// What a probe awaits; it points at its gate, since an awaiter may be copied on its way in.
struct GateOpened {
    Gate* gate;
    bool await_ready() const { return gate->open; }
    // There is room for one waiter: a second probe suspended on the same gate would overwrite the
    // first one's handle, and the first would not be resumed.
    void await_suspend(std::coroutine_handle<> handle) const { gate->waiting = handle; }
    void await_resume() const {}
};

// Both parameters are taken by value and live in the coroutine's frame, so the gate and the reply
// still exist when release() resumes the probe after its caller has returned.
QCoro::Task<std::optional<toolkit::EncodableMap>> answerWhenOpen(std::shared_ptr<Gate> gate,
                                                                  toolkit::EncodableMap reply) {
    co_await GateOpened{gate.get()};
    co_return reply;
}

QCoro::Task<std::optional<toolkit::EncodableMap>> answerNow(std::optional<toolkit::EncodableMap> reply) {
    co_return reply;
}

QCoro::Task<std::optional<int>> depthNow(std::optional<int> bits) { co_return bits; }

QCoro::Task<std::optional<audio::DsfHeader>> dsfNow(std::optional<audio::DsfHeader> header) { co_return header; }

class NowPlayingFormatProviderTest : public testing::InLanguage {
protected:
    // The sources are lambdas that look into the fixture's maps when they are called, so a test
    // may fill replies, gates and depths after this has run, as long as it does so before show().
    void SetUp() override {
        testing::InLanguage::SetUp();
        sources.engineStates = engine.stream();
        // Null until a test adds the first engine state, so the notifier has to cope with having
        // no state at all.
        sources.latestEngineState = [this] { return engine.value().value_or(nullptr); };
        sources.probe = [this](QString path) {
            // Noted before the outcome is chosen, so failed and gated probes are counted as well.
            probed.append(path);
            auto gate = gates.value(path);
            const toolkit::EncodableMap reply = replies.value(path);
            // A gate wins over the failing list. Without either, a path that has no entry in
            // replies still succeeds, with an empty map.
            if (gate) return answerWhenOpen(gate, reply);
            return answerNow(failing.contains(path) ? std::nullopt : std::optional(reply));
        };
        sources.bitDepth = [this](QString path) {
            return depthNow(depths.contains(path) ? std::optional(depths.value(path)) : nullopt);
        };
        sources.dsfHeader = [this](QString path) {
            dsfRead.append(path);
            // 2822400 Hz is 64 times 44100 Hz, which is where the DSD64 of the detail line comes
            // from.
            return dsfNow(audio::DsfHeader{2822400, 2});
        };
        sources.openRemote = [this](const QUrl& url) {
            return std::unique_ptr<audio::ByteRangeSource>(std::make_unique<cloud::HttpRangeSource>(*client, url));
        };
        sources.station = [this](const QString& id) -> std::optional<StationCatalogFacts> {
            if (id == QLatin1String("known")) return StationCatalogFacts{QStringLiteral("MP3"), 128};
            return nullopt;
        };
    }

    std::shared_ptr<NowPlayingFormatNotifier> start() {
        notifier = std::make_shared<NowPlayingFormatNotifier>(sources);
        published = notifier->listen([this](const AsyncValue<NowPlayingFormat>&) { ++publications; });
        return notifier;
    }
    const NowPlayingFormat* value() const { return notifier->state().valueOrNull(); }
    // Turns the event loop for up to ten seconds and returns at once when a value is there. After
    // a second show() it is meaningful only because show() drops the previous track's value while
    // the new one loads.
    bool waitForValue() {
        return QTest::qWaitFor([this] { return value() != nullptr; }, 10000);
    }

    // Members are destroyed from the last to the first: the subscription goes before the notifier,
    // and the notifier before the client, the maps and the engine that its sources reach through
    // the fixture.
    BehaviorSubject<NativeState> engine;
    NowPlayingFormatNotifier::Sources sources;
    QMap<QString, toolkit::EncodableMap> replies;
    QMap<QString, std::shared_ptr<Gate>> gates;
    QMap<QString, int> depths;
    QStringList failing, probed, dsfRead;
    std::unique_ptr<CloudHttpClient> client = CloudHttpClient::create(HttpsStandIn::caPem());
    std::shared_ptr<NowPlayingFormatNotifier> notifier;
    Subscription published;
    int publications = 0;
};

TEST_F(NowPlayingFormatProviderTest, WithoutATrackTheValueHasNoFactsAndTheEngineOutputLine) {
    // Without a track there is nothing to read, so the value must be there when show() returns and
    // no wait is needed. The engine has sent no state yet, and the output line still falls back to
    // the mixer.
    start()->show(nullopt);
    ASSERT_NE(value(), nullptr);
    EXPECT_EQ(value()->trackInfo, nullopt);
    EXPECT_FALSE(value()->isRadio);
    EXPECT_EQ(value()->fileCodecLabel, nullopt);
    EXPECT_EQ(value()->outputLabel, QStringLiteral("via the system mixer"));
    EXPECT_TRUE(probed.isEmpty());
}

TEST_F(NowPlayingFormatProviderTest, ALocalFileTakesRateAndChannelsFromTheEngineAndItsDepthFromTheHeader) {
    // The probe claims 32 bits and the header reader says 24; the line must show 24. The fakes are
    // keyed by the decoded path, so passing the file address on with its %20 would find neither
    // entry.
    replies[QStringLiteral("/m/a b.flac")] = {{"sampleRateHz", 96000}, {"channels", 2}, {"bitDepth", 32}};
    depths[QStringLiteral("/m/a b.flac")] = 24;
    start()->show(fileTrack(QStringLiteral("file:///m/a%20b.flac")));
    ASSERT_TRUE(waitForValue());
    EXPECT_EQ(probed, QStringList{QStringLiteral("/m/a b.flac")});
    EXPECT_EQ(value()->formatLine(), QStringLiteral("FLAC • 96 kHz • 24 bit • Stereo"));
    EXPECT_EQ(value()->fileCodecLabel, QStringLiteral("FLAC"));
}

TEST_F(NowPlayingFormatProviderTest, AFailedProbeLeavesTheLineEmptyButKeepsTheFileLabel) {
    failing << QStringLiteral("/m/a.flac");
    start()->show(fileTrack(QStringLiteral("/m/a.flac")));
    ASSERT_TRUE(waitForValue());
    EXPECT_EQ(value()->trackInfo, nullopt);
    EXPECT_EQ(value()->formatLine(), QString());
    // The label comes from the file name, not from the probe, so it survives the failure.
    EXPECT_EQ(value()->fileCodecLabel, QStringLiteral("FLAC"));
}

TEST_F(NowPlayingFormatProviderTest, ADsfFileIsReadFromItsHeaderEvenInCapitals) {
    // No reply or failure is set up for this path: the empty probed list shows that the header
    // reader takes the probe's place.
    start()->show(fileTrack(QStringLiteral("/m/a.DSF")));
    ASSERT_TRUE(waitForValue());
    EXPECT_TRUE(probed.isEmpty());
    EXPECT_EQ(dsfRead, QStringList{QStringLiteral("/m/a.DSF")});
    EXPECT_EQ(value()->formatLine(), QStringLiteral("DSF • 2.8 MHz • 1 bit • Stereo"));
    EXPECT_EQ(value()->detailLine(), QStringLiteral("DSD64 • 2.8 MHz • 1 bit • Stereo"));
}

TEST_F(NowPlayingFormatProviderTest, ContentAddressesGetNoFacts) {
    start()->show(fileTrack(QStringLiteral("content://media/1")));
    // Answered within show(), as nothing is read for such an address.
    ASSERT_NE(value(), nullptr);
    EXPECT_EQ(value()->trackInfo, nullopt);
    EXPECT_TRUE(probed.isEmpty());
}

TEST_F(NowPlayingFormatProviderTest, ASlowProbeOfAnEarlierTrackIsNeverPublished) {
    const QString first = QStringLiteral("/m/first.wav");
    const QString second = QStringLiteral("/m/second.flac");
    // The first track's probe stays suspended on this gate while the second track is shown and
    // finishes.
    gates[first] = std::make_shared<Gate>();
    replies[first] = {{"sampleRateHz", 44100}, {"channels", 1}};
    replies[second] = {{"sampleRateHz", 48000}, {"channels", 2}};
    start()->show(fileTrack(first));
    EXPECT_EQ(value(), nullptr) << "loading while the probe runs";
    notifier->show(fileTrack(second));
    ASSERT_TRUE(waitForValue());
    EXPECT_EQ(value()->formatLine(), QStringLiteral("FLAC • 48 kHz • Stereo"));
    const QStringList probedBefore = probed;
    // The abandoned start runs on inside this call, so a value it wrongly published would already
    // be visible in the checks below, without any waiting.
    gates[first]->release();  // the first start resumes here, and finds itself abandoned
    EXPECT_FALSE(gates[first]->waiting);
    EXPECT_EQ(value()->formatLine(), QStringLiteral("FLAC • 48 kHz • Stereo"));
    EXPECT_EQ(probed, probedBefore);
}

TEST_F(NowPlayingFormatProviderTest, RemoteFilesAreReadByOneRangedRequestOfTheirHead) {
    const QByteArray flac = testing::flacHead(88200, 2, 24, 9000);
    const QByteArray wav = testing::wavHead(32000, 1, 8, 9000);
    // Held by pointer so that the test can destroy the server before its own end and see the open
    // read finish.
    auto owned = std::make_unique<HttpsStandIn>([&](const StandInRequest& r) {
        if (r.path == QLatin1String("/ranged") || r.path == QLatin1String("/song.mp3")) return StandInAnswer::ranged(r, flac);
        // The whole file with status 200: the reader has to accept a server that ignores the range
        // it was asked for.
        if (r.path == QLatin1String("/whole.wav")) return StandInAnswer{200, wav, "audio/wav"};
        if (r.path == QLatin1String("/hangs.flac")) return StandInAnswer{200, {}, {}, StandInAnswer::Body::silent};
        return StandInAnswer::withStatus(404);
    });
    HttpsStandIn& server = *owned;
    ASSERT_TRUE(server.listening());
    const auto url = [&](const QString& pathAndQuery) { return QStringLiteral("https://") + server.authority() + pathAndQuery; };

    // The path /ranged has no extension; that this is a FLAC file is known from the filename in
    // the query.
    start()->show(fileTrack(url(QStringLiteral("/ranged?filename=song.flac"))));
    ASSERT_TRUE(waitForValue());
    EXPECT_EQ(value()->formatLine(), QStringLiteral("FLAC • 88.2 kHz • 24 bit • Stereo"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("range"), QByteArray("bytes=0-65535")) << "a head read of 8 KiB asks for the reader's window";

    notifier->show(fileTrack(url(QStringLiteral("/whole.wav"))));
    ASSERT_TRUE(waitForValue());
    EXPECT_EQ(value()->formatLine(), QStringLiteral("WAV • 32 kHz • 8 bit • Mono"));

    notifier->show(fileTrack(url(QStringLiteral("/missing.flac"))));
    ASSERT_TRUE(waitForValue());
    EXPECT_EQ(value()->trackInfo, nullopt);
    EXPECT_EQ(value()->fileCodecLabel, QStringLiteral("FLAC"));

    // Later checks count from here, so they do not depend on how many requests the tracks above
    // needed.
    const qsizetype asked = server.requests().size();
    notifier->show(fileTrack(url(QStringLiteral("/song.mp3"))));
    ASSERT_NE(value(), nullptr) << "a name whose head is not read is answered at once";
    EXPECT_EQ(value()->trackInfo, nullopt);
    EXPECT_EQ(value()->fileCodecLabel, QStringLiteral("MP3"));
    EXPECT_EQ(server.requests().size(), asked) << "no request for an .mp3";

    // A server that never answers holds only its own track back.
    notifier->show(fileTrack(url(QStringLiteral("/hangs.flac"))));
    // Waits until the request has arrived, so the missing value below means a read in progress and
    // not one that has yet to start.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == asked + 1; }, 5000));
    EXPECT_EQ(value(), nullptr);
    notifier->show(fileTrack(url(QStringLiteral("/ranged?filename=song.flac"))));
    ASSERT_TRUE(waitForValue());
    EXPECT_EQ(value()->formatLine(), QStringLiteral("FLAC • 88.2 kHz • 24 bit • Stereo"));

    // The read the silent server still holds ends when the server goes: nothing outlives the test.
    owned.reset();
    // The count falls to 1 when the fixture's pointer is the last one, that is, when no unfinished
    // start keeps the notifier alive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return notifier.use_count() == 1; }, 20000));
}

TEST_F(NowPlayingFormatProviderTest, AStationShowsTheEngineRateAndOnlyAMeasuredBitrateWhileLive) {
    // No engine state has been sent, so the bitrate can only come from the catalogue entry, which
    // says 128.
    start()->show(stationTrack(QStringLiteral("known")));
    ASSERT_NE(value(), nullptr);
    EXPECT_TRUE(value()->isRadio);
    EXPECT_EQ(value()->fileCodecLabel, nullopt);
    EXPECT_EQ(value()->formatLine(), QStringLiteral("128 kbps")) << "the catalogue's codec is not shown";

    // Once the stream is live the catalogue's 128 kbps disappears, as no bitrate has been
    // measured. The decoder name mp3float is shown as MP3, and the blanks around the station and
    // the title are trimmed.
    engine.add(engineState([](DynamicAudioState& s) {
        s.live = true;
        s.sampleRateHz = 44100;
        s.decoderName = QStringLiteral("mp3float");
        s.liveStation = QStringLiteral("  Station One ");
        s.liveTitle = QStringLiteral(" Song ");
    }));
    EXPECT_EQ(value()->formatLine(), QStringLiteral("MP3 • 44.1 kHz"));
    EXPECT_EQ(value()->liveStation, QStringLiteral("Station One"));
    EXPECT_EQ(value()->liveTitle, QStringLiteral("Song"));

    engine.add(engineState([](DynamicAudioState& s) {
        s.live = true;
        // A rate of 0 means not known and is left out of the line, rather than shown as 0 kHz.
        s.sampleRateHz = 0;
        s.liveMeasuredBitrateKbps = 192;
        s.decoderName = QStringLiteral("aac");
    }));
    EXPECT_EQ(value()->formatLine(), QStringLiteral("AAC • 192 kbps")) << "the measured bitrate replaces the catalogue's";

    // The last engine state still applies to the new station: its aac decoder gives the codec
    // label, while the missing catalogue entry keeps the format line empty.
    notifier->show(stationTrack(QStringLiteral("unknown")));
    EXPECT_EQ(value()->trackInfo, nullopt) << "no catalogue entry, no facts, even with a live codec";
    EXPECT_EQ(value()->formatLine(), QString());
    EXPECT_EQ(value()->codecLabel(), QStringLiteral("AAC"));
}

TEST_F(NowPlayingFormatProviderTest, TheOutputLineNamesTheMixerOrTheBitPerfectDevice) {
    start()->show(nullopt);
    // A known rate alone does not change the line; it takes exclusive output to name the device.
    engine.add(engineState([](DynamicAudioState& s) { s.sampleRateHz = 48000; }));
    EXPECT_EQ(value()->outputLabel, QStringLiteral("via the system mixer"));
    engine.add(engineState([](DynamicAudioState& s) {
        s.exclusiveActive = true;
        s.sampleRateHz = 44100;
        s.outputBits = 24;
    }));
    EXPECT_EQ(value()->outputLabel, QStringLiteral("DAC • 44.1 kHz • 24 bit • bit-perfect"));
    // Exclusive output is still flagged here but nothing is loaded, so the line must go back to
    // the mixer.
    engine.add(engineState([](DynamicAudioState& s) {
        s.loaded = false;
        s.exclusiveActive = true;
    }));
    EXPECT_EQ(value()->outputLabel, QStringLiteral("via the system mixer"));
}

TEST_F(NowPlayingFormatProviderTest, StatesThatChangeNothingShownPublishNothing) {
    replies[QStringLiteral("/m/a.flac")] = {{"sampleRateHz", 44100}, {"channels", 2}};
    // Sent before the start, so the states in the loop differ from this one in their position
    // alone.
    engine.add(engineState([](DynamicAudioState& s) { s.playing = true; }));
    start()->show(fileTrack(QStringLiteral("/m/a.flac")));
    ASSERT_TRUE(waitForValue());
    const int before = publications;
    // Thirty positions 33 ms apart, about one second of playback. Publishing each of them would
    // notify the listeners thirty times for a value that looks the same.
    for (int i = 1; i <= 30; ++i)
        engine.add(engineState([i](DynamicAudioState& s) {
            s.playing = true;
            s.position = std::chrono::milliseconds(33 * i);
        }));
    EXPECT_EQ(publications, before);
    // Exclusive output changes the output label, so exactly one more value is due. This also shows
    // that the silence before it was not a lost subscription.
    engine.add(engineState([](DynamicAudioState& s) {
        s.exclusiveActive = true;
        s.sampleRateHz = 44100;
        s.outputBits = 16;
    }));
    EXPECT_EQ(publications, before + 1);
}

}  // namespace
}  // namespace torvelina::playback
