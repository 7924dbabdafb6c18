// Opening a station: candidate order, the connection wait, failures per address, a newer load
// overtaking, and the airtime gate held for the whole load.
#include "radio_test_support.h"
#include "task_probe.h"

#include "app/core/localization/l10n.h"
#include "app/features/playback/domain/entities/engine_failure.h"
#include "app/features/playback/presentation/providers/radio_failure_message.h"

#include <gtest/gtest.h>

namespace playback_testing {
namespace {

using namespace std::chrono_literals;
using Kind = LiveScript::Kind;

const QString kFirst = QStringLiteral("http://a.test/1");
const QString kSecond = QStringLiteral("http://b.test/2");
const QString kThird = QStringLiteral("https://c.test/3");

StationAddresses threeAddresses() { return StationAddresses{kFirst, {kSecond}, {kThird}}; }

// Holds the loader with everything it refers to. The loader is declared last because it is built
// from the members above, and its journal callback captures this, so a rig must stay where it was
// created.
struct LoaderRig {
    ManualClock clock;
    ScriptedNativePath path;
    playback::RadioAirtimePriority airtime;
    QStringList journal;
    RadioLoader loader{path, clock, airtime, [this](const QString& line) { journal << line; }};

    // Picks the connection attempts out of the full call log, in the order they were made.
    QStringList entered() const { return path.calls.filter(QStringLiteral("enter ")); }
};

// The start is the preferred number wrapped into the list, also from below: with 3 candidates, 4
// starts at 1, while -1 and -4 both start at 2. A count of 0 must give an empty order without a
// division by zero.
TEST(RadioLoader, RotatesTheCandidatesFromThePreferredOne) {
    struct Case {
        int count, preferred;
        QList<int> order;
    };
    for (const Case& c : {Case{3, 0, {0, 1, 2}}, Case{3, 4, {1, 2, 0}}, Case{3, -1, {2, 0, 1}},
                          Case{3, -4, {2, 0, 1}}, Case{1, 7, {0}}, Case{0, 2, {}}})
        EXPECT_EQ(RadioLoader::rotatedOrder(c.count, c.preferred), c.order)
            << c.count << " from " << c.preferred;
}

TEST(RadioLoader, CandidatesAreTrimmedWithoutEmptyOrRepeatedEntries) {
    const StationAddresses item{QStringLiteral(" http://a.test/1 "),
                                {QStringLiteral(""), QStringLiteral("http://a.test/1"), kSecond},
                                {QStringLiteral("  "), kSecond, kThird}};
    EXPECT_EQ(item.candidatePaths(), (QStringList{kFirst, kSecond, kThird}));
}

TEST(RadioLoader, ThirdCandidateOpensAfterThePreferredSecondFails) {
    LoaderRig rig;
    rig.path.scripts[kSecond] = {Kind::fails, QStringLiteral("Станция не открылась (код -111).")};
    rig.path.scripts[kThird] = {Kind::connects, {}};
    // Preferred 4 of 3 candidates wraps to 1, so the order is second, third, first. The third
    // connects and the first is not reached.
    auto load = probe(rig.loader.loadRadioWithMetadata(threeAddresses(), 4));
    ASSERT_TRUE(load->done);
    ASSERT_FALSE(failureOf(*load)) << errorText(*load);
    // The 2 is the position in the unrotated candidate list, not the number of attempts. The flag
    // is true for an address from the third list; the timeout test below gets false for one from
    // the second.
    EXPECT_EQ(load->value->value(), (RadioLoadResult{2, true}));
    EXPECT_EQ(rig.entered(),
              (QStringList{QStringLiteral("enter ") + kSecond, QStringLiteral("enter ") + kThird}));
    EXPECT_EQ(rig.path.liveUrl, kThird);
    // The previous source is shut down once, before the first "enter": these four steps precede
    // both attempts.
    EXPECT_EQ(rig.path.calls.mid(0, 4),
              (QStringList{QStringLiteral("begin"), QStringLiteral("stop media player"),
                           QStringLiteral("drop queue"), QStringLiteral("leave")}));
    EXPECT_EQ(rig.journal, QStringList{QStringLiteral("дорога: наш движок Windows — ") + kThird});
}

TEST(RadioLoader, EveryCandidateFailingReportsTheLastMessage) {
    LoaderRig rig;
    rig.path.scripts[kThird] = {Kind::fails, QStringLiteral("Станция не открылась (код -111).")};
    rig.path.scripts[kFirst] = {Kind::drops, {}};
    rig.path.scripts[kSecond] = {Kind::fails, QStringLiteral("Станция замолчала и не отозвалась.")};
    // Starting at 2 gives the order third, first, second, so the second address supplies the
    // message that is reported.
    auto load = probe(rig.loader.loadRadioWithMetadata(threeAddresses(), 2));
    ASSERT_TRUE(load->done);
    EXPECT_EQ(errorText(*load), "Станция замолчала и не отозвалась.");
    EXPECT_EQ(rig.entered().size(), 3);
    EXPECT_FALSE(rig.path.active);
    EXPECT_FALSE(rig.path.liveUrl);
    EXPECT_TRUE(rig.journal.isEmpty());
}

TEST(RadioLoader, FailureTextsOfTheConnectionWait) {
    struct Case {
        LiveScript script;
        std::string text;
    };
    // A failure without a text of its own gets a general one, whereas a refusal's text is passed
    // on word for word. All of them must still be classed as an unplayable station.
    for (const Case& c :
         {Case{{Kind::drops, {}}, "Эфир погашен во время подключения."},
          Case{{Kind::fails, {}}, "Станция не открылась."},
          Case{{Kind::refused,
                QStringLiteral("Перед включением DSP установите скорость 1.0× и стереобаланс 0 dB.")},
               "Перед включением DSP установите скорость 1.0× и стереобаланс 0 dB."}}) {
        // A fresh rig for each case keeps calls, clock and scripts from carrying over.
        LoaderRig rig;
        rig.path.scripts[kFirst] = c.script;
        auto load = probe(rig.loader.loadRadioWithMetadata(StationAddresses{kFirst, {}, {}}));
        ASSERT_TRUE(load->done);
        EXPECT_EQ(errorText(*load), c.text);
        ASSERT_TRUE(failureOf(*load));
        EXPECT_EQ(engineFailureOf(*failureOf(*load)), EngineFailure::stationUnplayable)
            << "not a station failure: " << c.text;
    }
}

// The error keeps the engine's text inside its wrapper, spaces included, while the message shown
// to the listener is built from a localised reason instead of that raw text.
TEST(RadioLoader, AnEngineRefusalKeepsTheEnginesOwnWordsForTheStationsMessage) {
    LoaderRig rig;
    rig.path.scripts[kFirst] = {Kind::engineRefused, QStringLiteral("  Станция не открылась.  ")};
    auto load = probe(rig.loader.loadRadioWithMetadata(StationAddresses{kFirst, {}, {}}));
    ASSERT_TRUE(load->done);
    ASSERT_TRUE(failureOf(*load));
    const Error failure = *failureOf(*load);
    EXPECT_EQ(engineFailureOf(failure), EngineFailure::stationUnplayable);
    EXPECT_EQ(failure.message, "PlatformException(native_audio_error,   Станция не открылась.  , null)");
    EXPECT_EQ(radioFailureMessage(failure, {}),
              L10n::current().errStationNotOpened(L10n::current().stationReasonOther()));
}

TEST(RadioLoader, AStationSilentFor12SecondsMovesOnToTheNextAddress) {
    LoaderRig rig;
    rig.path.scripts[kSecond] = {Kind::connects, {}};
    auto load = probe(rig.loader.loadRadioWithMetadata(StationAddresses{kFirst, {kSecond}, {}}));
    // The first address has no script and stays silent. At 11,950 ms it is still the only one
    // entered; the next 50 ms complete the 12 s and the second address connects at once.
    rig.clock.advance(11'950ms);
    EXPECT_FALSE(load->done);
    EXPECT_EQ(rig.entered().size(), 1);
    rig.clock.advance(50ms);
    ASSERT_TRUE(load->done);
    EXPECT_EQ(load->value->value(), (RadioLoadResult{1, false}));

    // With no further address to try, the timeout itself becomes the result.
    LoaderRig alone;
    auto silent = probe(alone.loader.loadRadioWithMetadata(StationAddresses{kFirst, {}, {}}));
    alone.clock.advance(12s);
    ASSERT_TRUE(silent->done);
    EXPECT_EQ(errorText(*silent), "Станция не ответила за 12 с.");
}

TEST(RadioLoader, ANewerLoadMidConnectSupersedesAndNoFurtherCandidateIsTried) {
    LoaderRig rig;
    rig.path.scripts[kSecond] = {Kind::connects, {}};
    auto load = probe(rig.loader.loadRadioWithMetadata(StationAddresses{kFirst, {kSecond}, {}}));
    rig.clock.advance(1s);
    EXPECT_EQ(rig.airtime.holdCount(), 1);
    // Beginning another source load makes the running one outdated. The second address is scripted
    // to connect, so a single "enter" proves that the old load stopped instead of moving on.
    rig.path.beginSourceLoad();  // a queue was chosen meanwhile
    rig.clock.advance(12s);
    ASSERT_TRUE(load->done);
    ASSERT_TRUE(failureOf(*load));
    // The old load must end as superseded, not as a station failure, and it must give back its
    // airtime hold.
    EXPECT_TRUE(isSupersededLoad(*failureOf(*load)));
    EXPECT_EQ(rig.entered().size(), 1);
    EXPECT_EQ(rig.airtime.holdCount(), 0);
}

TEST(RadioLoader, NoAddressIsAStateError) {
    LoaderRig rig;
    // An address of spaces is trimmed away, leaving no candidates. The failure kind is then
    // nativeState, unlike the stationUnplayable of addresses that were tried.
    auto load = probe(rig.loader.loadRadioWithMetadata(StationAddresses{QStringLiteral("  "), {}, {}}));
    ASSERT_TRUE(load->done);
    ASSERT_TRUE(failureOf(*load));
    EXPECT_EQ(engineFailureOf(*failureOf(*load)), EngineFailure::nativeState);
    EXPECT_EQ(errorText(*load), "No direct radio stream was supplied");
}

TEST(RadioLoader, TheAirtimeGateIsHeldUntilTheLoadEndsAndThenReleasesTheScan) {
    LoaderRig rig;
    rig.path.scripts[kFirst] = {Kind::fails, {}};
    // A failed load must release its hold as well, or the scan would stay blocked after it.
    auto load = probe(rig.loader.loadRadioWithMetadata(StationAddresses{kFirst, {}, {}}));
    ASSERT_TRUE(load->done);
    EXPECT_EQ(rig.airtime.holdCount(), 0);

    LoaderRig slow;
    slow.path.scripts[kFirst] = {Kind::silent, {}};
    auto held = probe(slow.loader.loadRadioWithMetadata(StationAddresses{kFirst, {}, {}}));
    // The gate comes in as a parameter because parameters are copied into the coroutine frame,
    // whereas captures would live in the lambda object.
    auto scanWaits = [](playback::RadioAirtimePriority* gate) -> QCoro::Task<> {
        auto released = gate->released();
        co_await released;
    };
    auto scan = probe(scanWaits(&slow.airtime));
    EXPECT_EQ(slow.airtime.holdCount(), 1);
    EXPECT_FALSE(scan->done);
    // The timeout ends the load, which drops the last hold, and this in turn lets the waiting scan
    // finish within the same advance.
    slow.clock.advance(12s);
    EXPECT_TRUE(held->done);
    EXPECT_TRUE(scan->done);
}

// Without the live flag the phase is ignored, so even `playing` means waiting. A stalled station
// counts as connected because this outcome is about opening, and of the phases listed `failed`
// alone gives a failure.
TEST(RadioLoader, LiveOutcomeOfEachNativeState) {
    using Phase = NativeLivePhase;
    struct Case {
        bool live;
        Phase phase;
        LiveOutcome outcome;
    };
    for (const Case& c :
         {Case{false, Phase::playing, LiveOutcome::waiting}, Case{true, Phase::off, LiveOutcome::waiting},
          Case{true, Phase::connecting, LiveOutcome::waiting},
          Case{true, Phase::buffering, LiveOutcome::connected},
          Case{true, Phase::playing, LiveOutcome::connected},
          Case{true, Phase::stalled, LiveOutcome::connected}, Case{true, Phase::failed, LiveOutcome::failed}})
        EXPECT_EQ(liveOutcome(NativeLiveReading{c.live, c.phase, {}, {}}), c.outcome) << int(c.phase);
}

}  // namespace
}  // namespace playback_testing
