// The sleep-timer page's countdown text and preset labels.

#include "app/features/playback/domain/sleep_timer_presets.h"
#include "app/core/utils/test_time_scale.h"
#include "app/l10n/lookup_app_localizations.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using namespace std::chrono_literals;

// Checks the countdown text, the preset names in two languages and the time scale that speeds the
// countdown up for tests. The text drops fractions of a second instead of rounding, so 3599999 ms
// still reads "59:59"; negative times read "00:00" and 25 hours reads "24:00:00".
TEST(SleepTimerRemainingText, ShowsHoursOnlyFromOneHourAndCapsAtADay) {
    const struct {
        std::chrono::milliseconds remaining;
        const char* text;
    } cases[] = {
        {0ms, "00:00"},       {999ms, "00:00"},    {45min, "45:00"},         {3599s, "59:59"},
        {3599999ms, "59:59"}, {3600s, "01:00:00"}, {90min - 1s, "01:29:59"}, {90min, "01:30:00"},
        {24h, "24:00:00"},    {25h, "24:00:00"},   {-5s, "00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatSleepTimerRemaining(c.remaining), QString::fromLatin1(c.text)) << c.remaining.count();
}

// Only whole hours become hours: 60 and 120 do, but 90 stays "90 minutes". English also needs the
// singular for 1.
TEST(SleepTimerPresetLabel, WholeHoursReadAsHoursAndTheRestAsMinutesInEachLanguage) {
    const auto english = lookupAppLocalizations(u"en").value();
    const auto russian = lookupAppLocalizations(u"ru").value();
    const struct {
        int minutes;
        const char* english;
        const char* russian;
    } cases[] = {
        {1, "1 minute", "1 мин"}, {15, "15 minutes", "15 мин"}, {45, "45 minutes", "45 мин"},
        {60, "1 hour", "1 ч"},    {90, "90 minutes", "90 мин"}, {120, "2 hours", "2 ч"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sleepTimerPresetLabel(*english, c.minutes), QString::fromUtf8(c.english)) << c.minutes;
        EXPECT_EQ(sleepTimerPresetLabel(*russian, c.minutes), QString::fromUtf8(c.russian)) << c.minutes;
    }
}

// A tick carries the time to count off and the real time until it fires. At scale 2 a second
// passes in 500 ms. At 300 it would take about 3 ms, so the interval is held at 50 ms and each
// tick counts 50 × 300 = 15000 ms.
TEST(SleepTimerTestTimeScale, OnlyANumberAboveOneSpeedsTheCountdownUpAtMostTwentyTicksASecond) {
    const struct {
        const char* value;
        long long counted;
        long long firesEvery;
    } cases[] = {{"", 1000, 1000},  {"abc", 1000, 1000}, {"0.5", 1000, 1000},
                 {"1", 1000, 1000}, {"300", 15000, 50},  {"2", 1000, 500}};
    for (const auto& c : cases) {
        // The variable is read again on each call, so setting it here takes effect at once.
        qputenv(kTestTimeScaleVariable, c.value);
        const CountdownTick tick = countdownTickAtTestTime(1000ms);
        EXPECT_EQ(tick.counted.count(), c.counted) << c.value;
        EXPECT_EQ(tick.firesEvery.count(), c.firesEvery) << c.value;
    }
    // Removed so that later tests in this process run at normal speed.
    qunsetenv(kTestTimeScaleVariable);
    EXPECT_EQ(countdownTickAtTestTime(1000ms).firesEvery, 1000ms);
}

}  // namespace
}  // namespace torvelina
