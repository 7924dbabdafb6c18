// The station row's badge: each rule of the table in order, and the seconds' three ranges in
// English and in a language with a decimal comma.
#include "app/core/localization/l10n.h"
#include "app/features/radio/presentation/utils/radio_badge_text.h"

#include <gtest/gtest.h>

namespace {

using torvelina::radio::RadioBadgeText;
using torvelina::radio::RadioBadgeTone;
using torvelina::radio::RadioScanMeasurement;
using torvelina::radio::RadioStationStanding;

class RadioBadgeTextTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::sync(lookupAppLocalizations(u"en").value()); }
    // The current language is shared by the whole process, so it is reset here; a test that
    // switched to Russian would otherwise pass its language on to the next one.
    void TearDown() override { L10n::resetToStartupStateForTests(); }
};

// Makes a measurement of a station that answered. Without a time to the first byte it still counts
// as answered, which is the case behind the "Not measured" badge.
RadioScanMeasurement badgeAnswered(std::optional<std::int64_t> ttfb) {
    RadioScanMeasurement m;
    m.streamUrl = QStringLiteral("http://127.0.0.1:1/a");
    m.responded = true;
    m.ttfbMs = ttfb;
    return m;
}

TEST_F(RadioBadgeTextTest, EachRuleOfTheTable) {
    const AppLocalizations& t = L10n::current();
    // Three standings cover the rules that need no measurement: a failed last try, a start heard
    // in 1200 ms, and that same start with two stalls added.
    RadioStationStanding failed;
    failed.tier = 3;
    failed.lastFailed = true;
    RadioStationStanding heard;
    heard.fromDossier = true;
    heard.dossierMs = 1200;
    RadioStationStanding stalled = heard;
    stalled.stalls = 2;

    // A quality check without a gap makes the 400 ms answer steady. The next one carries a 5000 ms
    // gap, and its burst of 0 is worded by the "no burst" note instead of "0 s".
    RadioScanMeasurement steady = badgeAnswered(400);
    steady.qualityChecked = true;
    steady.burstMs = 2000;
    RadioScanMeasurement gaps = badgeAnswered(1000);
    gaps.qualityChecked = true;
    gaps.maxGapMs = 5000;
    gaps.burstMs = 0;
    RadioScanMeasurement viaHost = badgeAnswered(500);
    viaHost.viaHost = true;
    // Left at its defaults, this measurement counts as not answered. The two after it differ in
    // what is known of the host: one is told that it is unreachable, the other leaves that open.
    RadioScanMeasurement silent;
    RadioScanMeasurement hostSilent;
    hostSilent.viaHost = true;
    hostSilent.hostReachable = false;
    RadioScanMeasurement hostUnknown;
    hostUnknown.viaHost = true;

    struct Case {
        const char* row;
        std::optional<RadioScanMeasurement> measurement;
        RadioStationStanding standing;
        std::optional<RadioBadgeText> badge;
    };
    // The rows follow the order of the rules, and the first that fits wins. Row 1 gives a steady
    // measurement together with a failed standing, and row 2 one with a heard standing; both times
    // the standing decides.
    const Case cases[] = {
        {"1 not played wins over a measurement", steady, failed,
         RadioBadgeText{"didn't play", t.badgeNotPlayedHint(), RadioBadgeTone::bad}},
        {"2 heard without stalls", steady, heard,
         RadioBadgeText{QStringLiteral("\u266A 1 s"), t.badgeDossierHint(), RadioBadgeTone::good}},
        {"3 heard with stalls", std::nullopt, stalled,
         RadioBadgeText{QStringLiteral("\u266A 1 s  \u224B"), t.badgeDossierStallsHint(2), RadioBadgeTone::warn}},
        {"4 nothing known", std::nullopt, {}, std::nullopt},
        {"5 answered, no time", badgeAnswered(std::nullopt), {},
         RadioBadgeText{QStringLiteral("\u2014"), "Not measured", RadioBadgeTone::neutral}},
        {"6 steady", steady, {},
         RadioBadgeText{QStringLiteral("0.4 s  \u2713"), t.badgeSteadyHint(t.badgeBurstNote("2 s")),
                        RadioBadgeTone::good}},
        {"7 audible gap", gaps, {},
         RadioBadgeText{QStringLiteral("3 s  \u224B"), t.badgeGapHint("5 s", t.badgeNoBurstNote()),
                        RadioBadgeTone::warn}},
        {"8 quick, via host", viaHost, {},
         RadioBadgeText{QStringLiteral("\u22483 s"), t.badgeViaHostHint(), RadioBadgeTone::accent}},
        {"8 quick, direct", badgeAnswered(500), {},
         RadioBadgeText{QStringLiteral("3 s"), t.badgeQuickHint(), RadioBadgeTone::accent}},
        {"9 timed out", silent, {}, RadioBadgeText{"timed out", t.badgeTimedOutHint(), RadioBadgeTone::bad}},
        {"10 host silent", hostSilent, {},
         RadioBadgeText{"host silent", t.badgeHostSilentHint(), RadioBadgeTone::bad}},
        {"11 host not known", hostUnknown, {},
         RadioBadgeText{QStringLiteral("\u2248 timed out"), t.badgeTimedOutHint(), RadioBadgeTone::bad}},
    };
    // Rows 7 and 8 show "3 s" for first bytes after 1000 and 500 ms, so an estimated label is not
    // the first-byte time alone. Row 6 is steady and shows its measured 400 ms as "0.4 s".
    for (const Case& c : cases) {
        const auto badge = RadioBadgeText::describe(c.measurement, c.standing);
        // This must stop the test on a mismatch: the lines below read both optionals, and a badge
        // on one side only would mean reading an empty one.
        ASSERT_EQ(badge.has_value(), c.badge.has_value()) << c.row;
        if (!badge) continue;
        EXPECT_EQ(badge->label, c.badge->label) << c.row;
        EXPECT_EQ(badge->hint, c.badge->hint) << c.row;
        EXPECT_EQ(badge->tone, c.badge->tone) << c.row;
    }
    // The rows compare hints with the same translation functions that build them, so a wrong text
    // would pass there. Spelling out one sentence pins the wording and the place of the count.
    EXPECT_EQ(t.badgeDossierStallsHint(2),
              "That's how long it took to sound when you tuned in on this network; it stalled while playing (2) "
              "\u2014 that's why it ranks lower");
}

TEST_F(RadioBadgeTextTest, SecondsInEnglishAndWithADecimalComma) {
    struct Case {
        std::int64_t ms;
        const char* english;
        const char* russian;
    };
    // Below 950 ms the text has one decimal, so 949 gives "0.9 s"; 950 would round to 1.0 and is
    // written "1 s". From there whole seconds are rounded, 2500 up to 3 and 59'999 to 60, and
    // 60'000 switches to words.
    const Case cases[] = {{430, "0.4 s", "0,4 с"},
                          {949, "0.9 s", "0,9 с"},
                          {950, "1 s", "1 с"},
                          {2500, "3 s", "3 с"},
                          {59'999, "60 s", "60 с"},
                          {60'000, "over a minute", "больше минуты"}};
    for (const Case& c : cases) EXPECT_EQ(RadioBadgeText::seconds(c.ms), QString::fromUtf8(c.english)) << c.ms;
    // The language is read when seconds() is called, so after this switch the same values come out
    // in Russian, with a comma in the tenths and whole seconds without one.
    L10n::sync(lookupAppLocalizations(u"ru").value());
    for (const Case& c : cases) EXPECT_EQ(RadioBadgeText::seconds(c.ms), QString::fromUtf8(c.russian)) << c.ms;
}

}  // namespace
