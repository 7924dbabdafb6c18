// Station supervision on a hand-driven clock: the silent-start watchdog, stalls, the reconnect
// sequence and its waits, the lost signal, the steady-play reset, the first-sound record, the
// fallback addresses and the steady reserve before the first sound.
#include "radio_test_support.h"
#include "task_probe.h"

#include "app/core/localization/l10n.h"
#include "app/features/playback/domain/radio_recovery_policy.h"
#include "app/features/playback/presentation/providers/radio_failure_message.h"
#include "app/features/playback/presentation/providers/radio_playback_supervisor.h"
#include "platform/toolkit/method_call_outcome.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace playback_testing {
namespace {

using namespace std::chrono_literals;
using audio::EngineTransportStage;
using audio::EngineTransportState;

// Load times are measured from the start of the rig's clock, so the tests can list them as plain
// seconds.
std::vector<std::chrono::milliseconds> times(std::initializer_list<long> seconds) {
    std::vector<std::chrono::milliseconds> out;
    for (long s : seconds) out.push_back(std::chrono::seconds(s));
    return out;
}

// Drives the real supervisor with a fake host and engine. It starts with a current station, an
// open dossier and cleared reconnect counters, but with no watchdog: a test that needs one arms it
// itself.
struct SupervisorRig {
    ManualClock clock;
    FakeRadioHost host;
    FakeRadioEngine engine{clock};
    playback::RadioPlayDossier dossier{clock};
    QStringList journal;
    RadioPlaybackSupervisor supervisor{host, engine, clock, dossier,
                                       [this](const QString& l) { journal << l; }};

    SupervisorRig() {
        host.track = stationTrack();
        dossier.begin(host.track->filePath);
        supervisor.resetRadioReconnectTracking();
    }
    ~SupervisorRig() {
        // Has to come before the advance: a live watchdog or stall timer would otherwise come due
        // within the ten minutes and start loading again during teardown.
        supervisor.dispose();
        clock.advance(10min);  // lets cancelled timers run out
    }
    void state(bool playing, EngineTransportStage stage) {
        // The state goes straight to the supervisor and leaves the fake engine as it was, so a
        // test that needs both to agree must set both.
        supervisor.watchRadioStreamHealth({playing, stage});
    }
    // Playing together with ready is what the supervision takes for audible sound.
    void sound() { state(true, EngineTransportStage::ready); }
};

TEST(RadioSupervisor, RecoveryWaitsGrowTwoSecondsPerAttemptUpToEight) {
    // The index is the attempt number and the value its wait in seconds: twice the attempt, not
    // under 2 and not over 8. Attempt 3 waits 6 s, attempts 4 to 6 wait 8 s, and attempt 0 gets
    // the lower bound.
    const std::vector<long> expected = {2, 2, 4, 6, 8, 8, 8};
    for (int n = 0; n <= 6; ++n)
        EXPECT_EQ(playback::RadioRecoveryPolicy::backoffForAttempt(n).count(), expected[size_t(n)]) << n;
}

TEST(RadioSupervisor, ASilentStationIsRetriedAfter25sThenAt2468And8sAndTheSignalIsReportedLost) {
    SupervisorRig rig;
    rig.supervisor.armRadioColdStartWatchdog(rig.host.track->id, rig.host.transportGeneration);
    rig.clock.advance(24'999ms);
    EXPECT_TRUE(rig.engine.loadTimes.empty());
    // The watchdog fires at exactly 25 s, and the first attempt is made then without a wait of its
    // own.
    rig.clock.advance(1ms);
    EXPECT_EQ(rig.engine.loadTimes.size(), 1u);
    // Stopped and idle is no break of a sounding station, so this report must not start a second
    // reconnect beside the running sequence.
    rig.state(false, EngineTransportStage::idle);  // the failed attempt left the engine stopped
    rig.clock.advance(60s);
    // The waits of 2, 4, 6 and 8 s add up from the first attempt: 25, 27, 31, 37 and 45. The clock
    // runs on to 85 s, so a sixth attempt would be seen.
    EXPECT_EQ(rig.engine.loadTimes, times({25, 27, 31, 37, 45}));
    EXPECT_EQ(rig.host.publishedAttempts, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    // Giving up ends the reconnecting state as well, leaving the error as the final word.
    EXPECT_FALSE(rig.host.reconnecting);
    ASSERT_TRUE(rig.host.error);
    EXPECT_EQ(*rig.host.error, L10n::current().errRadioSignalLost());
    const auto records = rig.dossier.recordsOf(rig.host.track->filePath);
    ASSERT_EQ(records.size(), 1);
    EXPECT_FALSE(records[0].played);
    EXPECT_EQ(rig.journal.last(),
              QStringLiteral("досье: не заиграла (попытки подключения исчерпаны) — http://radio.test/live"));
}

TEST(RadioSupervisor, TheWatchdogStaysQuietOnceTheStationSounded) {
    SupervisorRig rig;
    rig.supervisor.armRadioColdStartWatchdog(rig.host.track->id, rig.host.transportGeneration);
    // The dossier was opened at time zero, so this becomes the recorded time to the first sound,
    // 3210 ms.
    rig.clock.advance(3'210ms);
    rig.sound();
    // Takes the clock to 33.21 s, past the 25 s at which a watchdog still armed would have loaded.
    rig.clock.advance(30s);
    EXPECT_TRUE(rig.engine.loadTimes.empty());
    const auto records = rig.dossier.recordsOf(rig.host.track->filePath);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].firstSoundMs, 3210);
    EXPECT_EQ(rig.journal, QStringList{QStringLiteral("досье: звук через 3210 мс — http://radio.test/live")});
}

TEST(RadioSupervisor, BufferingFor5sIsToleratedAnd6sReconnectsWithAttemptOne) {
    SupervisorRig rig;
    rig.sound();
    rig.state(true, EngineTransportStage::buffering);
    rig.clock.advance(5s);
    // Sound after 5 s cancels the stall timer. Had it survived, it would have come due one second
    // into the following ten.
    rig.sound();
    rig.clock.advance(10s);
    EXPECT_TRUE(rig.engine.loadTimes.empty());

    // The queued outcome is a successful load of address 0, not a fallback.
    rig.engine.outcomes = {RadioLoadResult{0, false}};
    rig.state(true, EngineTransportStage::buffering);
    rig.clock.advance(6s);
    // 5 s of tolerated buffering, 10 s of sound and 6 s of the new stall bring the clock to 21 s.
    EXPECT_EQ(rig.engine.loadTimes, times({21}));
    EXPECT_EQ(rig.host.publishedAttempts, (std::vector<std::int64_t>{1}));
    // A successful load is not yet a recovery: the flag stays up, although play was already
    // called, until sound is reported.
    EXPECT_TRUE(rig.host.reconnecting);
    EXPECT_EQ(rig.engine.plays, 1);
    EXPECT_EQ(rig.dossier.recordsOf(rig.host.track->filePath)[0].stalls, 1);
    EXPECT_EQ(rig.journal.last(),
              QStringLiteral("досье: обрыв (пауза дольше отпущенного) — http://radio.test/live"));
    rig.sound();  // sound again: the reconnect is over
    EXPECT_FALSE(rig.host.reconnecting);
}

TEST(RadioSupervisor, IdleWhilePlayingAfterSoundReconnectsAtOnce) {
    SupervisorRig rig;
    rig.engine.outcomes = {RadioLoadResult{0, false}};
    rig.sound();
    rig.clock.advance(1s);
    // Still meant to play but idle, after sound: the stream is gone, so the 6 s granted to
    // buffering do not apply.
    rig.state(true, EngineTransportStage::idle);
    // Moves no time, but lets the work already due on the clock run; the reconnect is queued there
    // and does not start inside the state report.
    rig.clock.advance(0ms);
    EXPECT_EQ(rig.engine.loadTimes, times({1}));
}

TEST(RadioSupervisor, SixtySecondsOfSoundForgiveEarlierAttempts) {
    SupervisorRig rig;
    // One successful load for each of the two breaks below.
    rig.engine.outcomes = {RadioLoadResult{0, false}, RadioLoadResult{0, false}};
    rig.sound();
    rig.state(true, EngineTransportStage::buffering);
    rig.clock.advance(6s);
    rig.sound();
    EXPECT_EQ(rig.host.attempt, 1);
    // The minute is counted from the sound that followed the reconnect; when it is full, the
    // attempt count goes back to zero.
    rig.clock.advance(60s);
    EXPECT_EQ(rig.host.attempt, 0);
    EXPECT_EQ(rig.supervisor.reconnectAttempts(), 0);
    rig.state(true, EngineTransportStage::buffering);
    rig.clock.advance(6s);
    // The reset is published too, as the 0 in the middle, and the second break starts again at
    // attempt one, not two.
    EXPECT_EQ(rig.host.publishedAttempts, (std::vector<std::int64_t>{1, 0, 1}));
}

TEST(RadioSupervisor, AReconnectAsksForTheAddressAfterTheOneThatWorkedLast) {
    SupervisorRig rig;
    rig.host.track =
        stationTrack({QStringLiteral("http://radio.test/alt")}, {QStringLiteral("http://spare.test/x")});
    // Address 1 worked last, so the reconnect has to ask for 2 first.
    rig.supervisor.setCandidateIndex(1);
    rig.engine.outcomes = {RadioLoadResult{2, true}};
    rig.sound();
    rig.state(true, EngineTransportStage::idle);
    rig.clock.advance(0ms);
    EXPECT_EQ(rig.engine.preferred, std::vector<int>{2});
    EXPECT_EQ(rig.supervisor.candidateIndex(), 2);
    EXPECT_TRUE(rig.host.fallback);

    // With a single address there is no next one, so the count wraps round to 0 and the same
    // address is asked for again.
    SupervisorRig single;
    single.supervisor.setCandidateIndex(0);
    single.sound();
    single.state(true, EngineTransportStage::idle);
    single.clock.advance(0ms);
    EXPECT_EQ(single.engine.preferred, std::vector<int>{0});
}

TEST(RadioSupervisor, NothingHappensForAStationNoLongerCurrentOrAfterAReset) {
    SupervisorRig rig;
    rig.sound();
    rig.state(true, EngineTransportStage::buffering);
    rig.supervisor.resetRadioReconnectTracking();  // the user paused
    // Longer than the 6 s limit, so a stall timer that the reset had not cancelled would have
    // loaded.
    rig.clock.advance(10s);
    EXPECT_TRUE(rig.engine.loadTimes.empty());

    rig.supervisor.armRadioColdStartWatchdog(rig.host.track->id, rig.host.transportGeneration);
    // The transport generation stays the same, so what keeps the watchdog quiet is that the
    // current track is no longer the station it was armed for.
    rig.host.track =
        SupervisedTrack{QStringLiteral("/music/a.flac"), QStringLiteral("/music/a.flac"), {}, {}};
    rig.clock.advance(30s);
    EXPECT_TRUE(rig.engine.loadTimes.empty());
}

TEST(RadioSupervisor, TheEndOfAStreamThatSoundedReconnectsAndBeforeSoundItWaitsForTheWatchdog) {
    SupervisorRig rig;
    // Before any sound the end of a stream starts nothing: retrying a station that has not yet
    // played is left to the watchdog.
    rig.supervisor.onStationCompleted();
    EXPECT_TRUE(rig.engine.loadTimes.empty());
    rig.sound();
    rig.engine.outcomes = {RadioLoadResult{0, false}};
    // Here the load starts within the call, with no clock step between, unlike the idle report,
    // which goes through the clock.
    rig.supervisor.onStationCompleted();
    EXPECT_EQ(rig.engine.loadTimes.size(), 1u);
    EXPECT_EQ(rig.journal.last(), QStringLiteral("досье: обрыв (поток оборвался) — http://radio.test/live"));
}

TEST(RadioSupervisor, TheBufferingFlagClearsTwoSecondsAfterTheFirstSound) {
    SupervisorRig rig;
    // Both values are left over from before the sound, so the test can see them being cleared.
    rig.host.buffering = true;
    rig.host.error = QStringLiteral("old");
    rig.sound();
    rig.clock.advance(1'999ms);
    // The flag outlasts the first sound by exactly 2 s: still up at 1999 ms, down at 2000 ms.
    EXPECT_TRUE(rig.host.buffering);
    rig.clock.advance(1ms);
    EXPECT_FALSE(rig.host.buffering);
    EXPECT_FALSE(rig.host.error);
}

TEST(RadioSupervisor, FallbackCandidatesKeepOnlyNewHttpAddressesTrimmed) {
    SupervisorRig rig;
    // Of the four addresses one is kept, without its spaces. The others fall out for a scheme that
    // is not http or https, for being the station's own address, and for having no host.
    rig.supervisor.addRadioFallbackCandidates(
        rig.host.track->id, {QStringLiteral("ftp://radio.test/x"), QStringLiteral("  https://spare.test/a  "),
                             QStringLiteral("http://radio.test/live"), QStringLiteral("http:///nohost")});
    EXPECT_EQ(rig.host.track->adaptiveFallbackPaths, QStringList{QStringLiteral("https://spare.test/a")});
    // The id is not that of the current track, so the list must stay at one address.
    rig.supervisor.addRadioFallbackCandidates(QStringLiteral("radio_other"),
                                              {QStringLiteral("http://x.test/")});
    EXPECT_EQ(rig.host.track->adaptiveFallbackPaths.size(), 1);
}

TEST(RadioSupervisor, FailureMessageNamesTheDeviceForOutputFaults) {
    const AppLocalizations& l10n = L10n::current();
    const auto unplayable = [](const char* text) {
        return engineError(EngineFailure::stationUnplayable, text);
    };
    // The text decides before the failure kind: this error is marked as an unplayable station, yet
    // its WASAPI text makes it an output fault. The empty device name is replaced by the general
    // wording.
    EXPECT_EQ(radioFailureMessage(unplayable("WASAPI: AUDCLNT_E_DEVICE"), {}),
              l10n.errNoOutputDevice(l10n.selectedDevice()) + QStringLiteral("WASAPI: AUDCLNT_E_DEVICE"));
    // A given device name is trimmed before it goes into the message, and the engine's text is
    // appended unchanged.
    EXPECT_EQ(radioFailureMessage(Error{"Нет устройства вывода"}, QStringLiteral(" Speakers ")),
              l10n.errNoOutputDevice(QStringLiteral("Speakers")) + QStringLiteral("Нет устройства вывода"));
    EXPECT_EQ(radioFailureMessage(unplayable("Станция не ответила за 12 с."), {}),
              l10n.errStationNotOpened(l10n.stationReasonNoAnswer()));
    toolkit::MethodError channel;
    channel.code = "native_audio_error";
    channel.message = "  Станция не открылась.  ";
    // Takes the error along the path of a refused engine call, to show that a message which went
    // through a channel error is still recognised. It gives neither a number nor a known cause, so
    // the reason is the general one.
    const Result<toolkit::EncodableValue> refused =
        toolkit::MethodCallOutcome(channel).valueOrError("playDynamic", "torvelina.audio/windows_engine");
    EXPECT_EQ(radioFailureMessage(refused.error(), {}), l10n.errStationNotOpened(l10n.stationReasonOther()));
}

// The engine's text of a station that did not open carries FFmpeg's code; the user reads why in
// words, never the code.
TEST(RadioSupervisor, AStationThatDidNotOpenIsSaidInWords) {
    const AppLocalizations& l10n = L10n::current();
    // Two kinds of text are covered: those with a number in brackets, where the number picks the
    // words, and those without one, where the wording does. Several numbers may share one reason,
    // and -22, which has no words of its own, falls to the general one.
    const struct {
        const char* engineText;
        QString words;
    } cases[] = {
        {"Станция не открылась (код -5).", l10n.stationReasonConnectionFailed()},            // EIO: a redirect loop
        {"Станция не открылась (код -1094995529).", l10n.stationReasonNotAudio()},           // invalid data
        {"Станция не открылась (код -110).", l10n.stationReasonNoAnswer()},                  // timed out
        {"Станция не открылась (код -1414092869).", l10n.stationReasonNoAnswer()},           // the wait ran out
        {"Станция не открылась (код -111).", l10n.stationReasonRefused()},                   // refused
        {"Станция не открылась (код -875574520).", l10n.stationReasonNotFound()},            // HTTP 404
        {"Станция не открылась (код -1482175992).", l10n.stationReasonServerError()},        // HTTP 5xx
        {"Станция не открылась (код -22).", l10n.stationReasonOther()},
        {"Станция не ответила за 12 с.", l10n.stationReasonNoAnswer()},
        {"Станция замолчала и не отозвалась.", l10n.stationReasonSilent()},
        {"Эфир погашен во время подключения.", l10n.stationReasonConnectionFailed()},
    };
    for (const auto& c : cases) {
        const QString shown =
            radioFailureMessage(engineError(EngineFailure::stationUnplayable, c.engineText), {});
        EXPECT_EQ(shown, l10n.errStationNotOpened(c.words)) << c.engineText;
        // The patterns above carry the number or the seconds waited; a digit in the shown text
        // would mean that the engine's text had leaked through.
        EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("\\d")))) << c.engineText;
    }
}

TEST(RadioSupervisor, ThePrebufferReadsTheNativeEnginesReserve) {
    SupervisorRig rig;
    rig.engine.reserve = 0ms;
    // The wait marks the host as buffering at once, before the first poll.
    auto wait = probe(rig.supervisor.awaitSteadyPrebuffer(rig.host.transportGeneration));
    EXPECT_TRUE(rig.host.buffering);
    rig.clock.advance(5s);
    // From here the polls find 12 s of the 60 s wanted. Only one progress line is expected, though
    // the reserve is read every quarter of a second.
    rig.engine.reserve = 12s;
    rig.clock.advance(5s);
    rig.engine.reserve = 60'400ms;
    // The reserve is already over 60 s, but the wait learns of it only at its next poll, 250 ms
    // later.
    EXPECT_FALSE(wait->done);
    rig.clock.advance(250ms);
    EXPECT_TRUE(wait->done);
    // 60.4 s is written as 60: the journal shows whole seconds.
    EXPECT_EQ(rig.journal, (QStringList{QStringLiteral("стойкий эфир: копим 60 с перед первым звуком"),
                                        QStringLiteral("стойкий эфир: копится 12 из 60 с"),
                                        QStringLiteral("стойкий эфир: запас 60 с набран, пускаю звук")}));
}

TEST(RadioSupervisor, ThePrebufferGivesWayToTheUserAndToTheDeadline) {
    SupervisorRig user;
    auto byUser = probe(user.supervisor.awaitSteadyPrebuffer(user.host.transportGeneration));
    user.clock.advance(1s);
    // The fake engine starts playing without the supervisor asking, as when the user presses play;
    // the next poll sees it and gives up the wait.
    user.engine.playing = true;
    user.clock.advance(250ms);
    EXPECT_TRUE(byUser->done);
    EXPECT_EQ(user.journal.last(),
              QStringLiteral("стойкий эфир: человек пустил звук сам, не дожидаясь запаса"));

    SupervisorRig slow;
    slow.engine.reserve = 7s;
    auto byDeadline = probe(slow.supervisor.awaitSteadyPrebuffer(slow.host.transportGeneration));
    // The reserve stays at 7 s throughout, so only the 60 s limit can end this wait, and it does
    // so to the millisecond.
    slow.clock.advance(59'999ms);
    EXPECT_FALSE(byDeadline->done);
    slow.clock.advance(1ms);
    EXPECT_TRUE(byDeadline->done);
    EXPECT_EQ(slow.journal.last(),
              QStringLiteral("стойкий эфир: 60 с выждано, счётчик показывает 7 с — пускаю звук"));

    SupervisorRig overtaken;
    auto byNewer = probe(overtaken.supervisor.awaitSteadyPrebuffer(overtaken.host.transportGeneration));
    // A changed generation means that another load has taken over, so this wait ends without a
    // word about letting the sound start.
    overtaken.host.transportGeneration = 2;
    overtaken.clock.advance(250ms);
    EXPECT_TRUE(byNewer->done);
    // The single entry is the opening line; the other two ways out each add a closing one.
    EXPECT_EQ(overtaken.journal.size(), 1);
}

}  // namespace
}  // namespace playback_testing
