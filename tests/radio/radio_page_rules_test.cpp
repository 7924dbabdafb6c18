// The radio page's rules without widgets: the search wait on a hand-driven clock, the content
// view, the warmed-first order, the row's second line and state mark, the details split, the
// heart's colour while held, the tap guard after a hold, the slide and the live numbers line.

#include "app/features/radio/presentation/radio_page_rules.h"
#include "app/features/radio/presentation/radio_search_debounce.h"
#include "app/core/localization/l10n.h"
#include "app/l10n/app_localizations.h"
#include "platform/state/manual_clock.h"
#include "radio/radio_test_station.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using radio::RadioMode;
using radio::RadioState;
using radio::RadioStation;
using radio::testStation;

// Checks the search wait and the page's pure decision functions with plain values, so a failure
// points at a rule and not at a widget. The wait tests share this rig: text goes into debounce,
// its callback appends what it sends to sent, and advance moves the clock and then runs the Qt
// event loop before anything is expected. The members are built in declaration order, so clock and
// sent must stand before debounce, which is given both. The callback captures the rig's own
// address, so a rig must stay where it was built. The rule tests below keep no state between them.
struct DebounceRig {
    ManualClock clock;
    QStringList sent;
    RadioSearchDebounce debounce{clock, [this](const QString& text) { sent << text; }};
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        QCoreApplication::processEvents();
    }
};

TEST(RadioSearchDebounceTest, TwoQuickKeysSendOneSearchForBoth550MillisecondsAfterTheLast) {
    DebounceRig rig;
    rig.debounce.edited(QStringLiteral("j"));
    rig.advance(300ms);
    rig.debounce.edited(QStringLiteral("ja"));
    // The second key starts the wait over at 300 ms, so the search is due at 300 + 550 = 850 ms.
    // The clock now stands at 849 ms, past the 550 ms at which the first key alone would have sent
    // "j".
    rig.advance(549ms);
    EXPECT_TRUE(rig.sent.isEmpty());
    rig.advance(1ms);
    EXPECT_EQ(rig.sent, QStringList{QStringLiteral("ja")});
    rig.advance(2s);
    EXPECT_EQ(rig.sent.size(), 1);
}

TEST(RadioSearchDebounceTest, EnterSendsAtOnceAndNothingFollows) {
    DebounceRig rig;
    rig.debounce.edited(QStringLiteral("ja"));
    rig.advance(100ms);
    rig.debounce.submitted(QStringLiteral("ja"));
    // The clock does not move between submitted and this line, so the search has to be sent inside
    // the call and not by a timer.
    EXPECT_EQ(rig.sent, QStringList{QStringLiteral("ja")});
    // The wait begun by the edit would have ended at 550 ms. The same single entry two seconds
    // later shows that submitting also drops that wait.
    rig.advance(2s);
    EXPECT_EQ(rig.sent, QStringList{QStringLiteral("ja")});
}

TEST(RadioSearchDebounceTest, ClearingWithinTheWaitSendsOnlyTheEmptySearch) {
    DebounceRig rig;
    rig.debounce.edited(QStringLiteral("rock"));
    rig.advance(200ms);
    rig.debounce.cleared();
    rig.advance(2s);
    // The expected list holds one entry, an empty string, and is not an empty list: clearing does
    // send a search, while "rock" never goes out.
    EXPECT_EQ(rig.sent, QStringList{QString()});
}

TEST(RadioSearchDebounceTest, ATabTapDropsTheWaitAndSendsNothing) {
    DebounceRig rig;
    rig.debounce.edited(QStringLiteral("rock"));
    // Proves that a wait is running, so that the empty list after cancel means it was dropped and
    // not that it never began.
    EXPECT_TRUE(rig.debounce.pending());
    rig.debounce.cancel();
    rig.advance(2s);
    EXPECT_TRUE(rig.sent.isEmpty());
    EXPECT_FALSE(rig.debounce.pending());
}

TEST(RadioPageRulesTest, ContentViewFollowsLoadingErrorAndWhatIsListed) {
    const RadioStation one = testStation(QStringLiteral("a"), QStringLiteral("A"));
    struct Case {
        bool loading;
        bool error;
        bool stations;
        RadioContentView expected;
    };
    // Listed stations win over both flags, loading wins over an error, and an error wins over the
    // empty view. So {true, true, false} expects loading, while {false, true, true} still expects
    // the list.
    const Case cases[] = {
        {true, false, false, RadioContentView::loading},  {true, false, true, RadioContentView::list},
        {false, true, false, RadioContentView::error},    {false, true, true, RadioContentView::list},
        {true, true, false, RadioContentView::loading},   {false, false, false, RadioContentView::empty},
    };
    for (const Case& c : cases) {
        RadioState state;
        state.mode = RadioMode::world;
        state.isLoading = c.loading;
        if (c.error) state.errorMessage = QStringLiteral("no catalog");
        if (c.stations) state.stations = {one};
        // The second argument says that nothing is listed. It comes from the same flag that fills
        // state.stations, so the argument and the state agree in each case.
        EXPECT_EQ(radioContentView(state, !c.stations), c.expected)
            << c.loading << c.error << c.stations;
    }
}

TEST(RadioPageRulesTest, WarmedStationsLeadOnlyInTheFavourites) {
    const QList<RadioStation> stations{testStation(QStringLiteral("a"), QStringLiteral("A")), testStation(QStringLiteral("b"), QStringLiteral("B")), testStation(QStringLiteral("c"), QStringLiteral("C")),
                                       testStation(QStringLiteral("d"), QStringLiteral("D"))};
    const QSet<QString> warmed{QStringLiteral("c"), QStringLiteral("a")};
    const auto ids = [](const QList<RadioStation>& list) {
        QStringList out;
        for (const auto& s : list) out << s.id;
        return out.join(QLatin1Char(','));
    };
    // The warmed stations move to the front but keep their order from the list, as do the rest:
    // a,b,c,d with a and c warmed gives a,c,b,d. The order of a QSet is not defined, so the result
    // must not depend on walking it.
    EXPECT_EQ(ids(radioWarmedFirst(stations, RadioMode::favorites, warmed)), QStringLiteral("a,c,b,d"));
    EXPECT_EQ(ids(radioWarmedFirst(stations, RadioMode::world, warmed)), QStringLiteral("a,b,c,d"));
    EXPECT_EQ(ids(radioWarmedFirst(stations, RadioMode::favorites, {})), QStringLiteral("a,b,c,d"));
}

TEST(RadioPageRulesTest, TheSingleArtistRadioSelectsNoTabAndLightsTheArtistGenre) {
    RadioState state;
    state.mode = RadioMode::russia;
    state.selectedGenre = radio::RadioGenre::jazz;
    state.artistGenre = radio::RadioGenre::rock;
    EXPECT_TRUE(radioModeTabSelected(RadioMode::russia, state));
    // With an ordinary genre selected, artistGenre is ignored although it is set to rock.
    EXPECT_EQ(radioHighlightedGenre(state), radio::RadioGenre::jazz);
    state.selectedGenre = radio::RadioGenre::artist;
    // The mode is still russia here. Selecting the artist genre alone is enough to leave each tab
    // unselected.
    for (RadioMode tab : kRadioPageTabs) EXPECT_FALSE(radioModeTabSelected(tab, state));
    EXPECT_EQ(radioHighlightedGenre(state), radio::RadioGenre::rock);
}

TEST(RadioPageRulesTest, SecondLineAndStateMarkTakeTheFirstRuleThatApplies) {
    using L = RadioRowSecondLine;
    struct Case {
        bool current, fallback, bufferBar, details;
        L expected;
    };
    // The fallback note needs a current row in fallback without a buffer bar. The second case adds
    // the bar and gets the live numbers; the fourth is not current, so its fallback flag counts
    // for nothing and the details show.
    const Case lines[] = {
        {true, true, false, true, L::fallbackNote}, {true, true, true, true, L::liveNumbers},
        {true, false, false, true, L::liveNumbers}, {false, true, false, true, L::details},
        {false, false, false, false, L::none},
    };
    for (const Case& c : lines)
        EXPECT_EQ(radioRowSecondLine(c.current, c.fallback, c.bufferBar, c.details), c.expected)
            << c.current << c.fallback << c.bufferBar << c.details;
    using M = RadioRowStateMark;
    // The arguments stand in order of precedence. Each call turns off one more leading flag, and
    // the mark passes to the next one: buffer bar, pending, playing, none.
    EXPECT_EQ(radioRowStateMark(true, true, true), M::bufferBar);
    EXPECT_EQ(radioRowStateMark(false, true, true), M::pending);
    EXPECT_EQ(radioRowStateMark(false, false, true), M::playing);
    EXPECT_EQ(radioRowStateMark(false, false, false), M::none);
}

TEST(RadioPageRulesTest, TheDetailsSplitTheCodecFromTheRest) {
    RadioStation lossless = testStation(QStringLiteral("l"), QStringLiteral("L"));
    lossless.codec = QStringLiteral("FLAC");
    lossless.bitDepth = 24;
    lossless.sampleRateHz = 96000;
    lossless.country = QStringLiteral("Norway");
    const RadioStationDetails flac = radioStationDetails(lossless);
    EXPECT_EQ(flac.country, QStringLiteral("Norway"));
    EXPECT_EQ(flac.codecPart, QStringLiteral("FLAC"));
    EXPECT_FALSE(flac.rest.isEmpty());
    // The expected rest is cut from technicalSummary itself: "FLAC • " has 7 characters, so the
    // rest starts at index 7. This relies on the summary opening with the codec and exactly that
    // separator.
    EXPECT_EQ(flac.rest, lossless.technicalSummary().mid(QStringLiteral("FLAC • ").size()));

    RadioStation rateOnly = testStation(QStringLiteral("r"), QStringLiteral("R"));
    rateOnly.sampleRateHz = 44100;
    const RadioStationDetails rate = radioStationDetails(rateOnly);
    EXPECT_TRUE(rate.codecPart.isEmpty());
    // Without a codec there is no prefix to cut, so the whole summary is the rest.
    EXPECT_EQ(rate.rest, rateOnly.technicalSummary());
    EXPECT_FALSE(rate.rest.isEmpty());

    RadioStation codecOnly = testStation(QStringLiteral("c"), QStringLiteral("C"));
    codecOnly.codec = QStringLiteral("MP3");
    EXPECT_EQ(radioStationDetails(codecOnly), (RadioStationDetails{QString(), QStringLiteral("MP3"), QString()}));

    RadioStation countryOnly = testStation(QStringLiteral("n"), QStringLiteral("N"));
    countryOnly.country = QStringLiteral("Chile");
    EXPECT_EQ(radioStationDetails(countryOnly), (RadioStationDetails{QStringLiteral("Chile"), QString(), QString()}));
    // A station with no country, codec or rate has no details at all, which is what exists
    // reports.
    EXPECT_FALSE(radioStationDetails(testStation(QStringLiteral("e"), QStringLiteral("E"))).exists());
}

TEST(RadioPageRulesTest, TheHeartBlendsTowardWhereTheHoldLeads) {
    const QColor muted = QColor::fromRgb(0x808080);
    const QColor green = QColor::fromRgb(0x00E676);
    const QColor red = QColor::fromRgb(0xD32F2F);
    // At progress 0 the heart shows its resting colour: green with both flags set, red with only
    // the first, muted with neither. At progress 1 a full hold has swapped green and red.
    EXPECT_EQ(radioHeartColor(true, true, muted, 0).rgb(), green.rgb());
    EXPECT_EQ(radioHeartColor(true, false, muted, 0).rgb(), red.rgb());
    EXPECT_EQ(radioHeartColor(false, false, muted, 0).rgb(), muted.rgb());
    EXPECT_EQ(radioHeartColor(true, true, muted, 1).rgb(), red.rgb());
    EXPECT_EQ(radioHeartColor(true, false, muted, 1).rgb(), green.rgb());
    const QColor half = radioHeartColor(true, true, muted, 0.5);  // warmed: green to red
    // The mean of the two reds is (0 + 211) / 2 = 105.5 of 255, which an 8-bit channel cannot
    // hold. The tolerance of 0.01 is about two and a half such steps, so rounding passes but a
    // wrong blend does not.
    EXPECT_NEAR(half.redF(), (green.redF() + red.redF()) / 2, 0.01);
    EXPECT_NEAR(half.greenF(), (green.greenF() + red.greenF()) / 2, 0.01);
    EXPECT_NEAR(half.blueF(), (green.blueF() + red.blueF()) / 2, 0.01);
}

TEST(RadioPageRulesTest, AClickWithin700MillisecondsOfAHoldIsIgnored) {
    const auto t0 = std::chrono::steady_clock::time_point{} + 10s;
    EXPECT_FALSE(radioTapGuarded(std::nullopt, t0));
    // The guard covers the moment of the hold itself and ends just before 700 ms: 699 ms is still
    // guarded, 700 ms is free. With no hold on record nothing is guarded.
    EXPECT_TRUE(radioTapGuarded(t0, t0));
    EXPECT_TRUE(radioTapGuarded(t0, t0 + 699ms));
    EXPECT_FALSE(radioTapGuarded(t0, t0 + 700ms));
}

TEST(RadioPageRulesTest, ARowSlidesFromAtMostSixPositionsAway) {
    // The offset is the old position minus the new one, held to six either way, times 69. From 10
    // to 1 is 9, held to 6, so 6 * 69 = 414; from 0 to 3 is -3, so -207.
    EXPECT_DOUBLE_EQ(radioSlideStartOffset(10, 1), 414);
    EXPECT_DOUBLE_EQ(radioSlideStartOffset(2, 1), 69);
    EXPECT_DOUBLE_EQ(radioSlideStartOffset(0, 3), -207);
    EXPECT_DOUBLE_EQ(radioSlideStartOffset(0, 20), -414);
    EXPECT_DOUBLE_EQ(radioSlideOffsetAt(414, 0), 414);
    EXPECT_DOUBLE_EQ(radioSlideOffsetAt(414, 1), 0);
    // Half way through, the remaining share is (1 - 0.5) cubed = 0.125, so 414 has shrunk to
    // 51.75.
    EXPECT_NEAR(radioSlideOffsetAt(414, 0.5), 414 * 0.125, 1e-9);  // ease-out cubic
}

TEST(RadioPageRulesTest, TheLiveNumbersLineLeavesOutAnUnmeasuredWeight) {
    const QStringList two = radioLiveNumbersParts({0, 0, 2.5});
    // A zero in the second field drops its part, while a zero in the first keeps its part and
    // shows the measuring words instead. The size is asserted because the next lines index into
    // the list.
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0], L10n::current().liveReceiveMeasuring());
    EXPECT_TRUE(two[1].contains(QStringLiteral("2"))) << two[1].toStdString();
    const QStringList three = radioLiveNumbersParts({320, 1410, 6.25});
    ASSERT_EQ(three.size(), 3);
    EXPECT_TRUE(three[1].contains(QStringLiteral("1410"))) << three[1].toStdString();
    EXPECT_EQ(radioLiveNumbersLine({320, 1410, 6.25}), three.join(QStringLiteral(" · ")));
}

}  // namespace
}  // namespace torvelina
