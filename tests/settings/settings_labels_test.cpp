// What the settings rows say for their values: speed, balance, sleep timer, crossfade, music
// sources, the page to open on and the guide's address by language; and which option a sheet
// marks as the current one.

#include "app/features/settings/domain/settings_labels.h"
#include "app/features/settings/presentation/pages/settings_sheets.h"
#include "support/in_language.h"

#include <chrono>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using testing::InLanguage;

// Gives the tests their own suite name. The base class supplies t() and useLanguage, and the
// literal texts below are the English ones, expected before a test changes the language.
class SettingsLabels : public InLanguage {};

TEST_F(SettingsLabels, SpeedIsItsShortestDecimalWithAPointInEveryLanguage) {
    // Whole speeds keep one decimal, as in "2.0x", and others show no more digits than they need,
    // as in "0.75x". Only 1.0 has a wording of its own.
    const struct {
        double speed;
        const char* text;
    } cases[] = {{1.0, "Normal (1x)"}, {0.5, "0.5x"}, {0.75, "0.75x"}, {1.25, "1.25x"},
                 {2.0, "2.0x"},        {3.0, "3.0x"}, {0.25, "0.25x"}, {1.1, "1.1x"}};
    for (const auto& c : cases) EXPECT_EQ(speedLabel(c.speed, t()), QString::fromUtf8(c.text)) << c.speed;
    // Russian writes decimals with a comma, so this shows that the number in a speed label does
    // not follow the language.
    useLanguage("ru");
    EXPECT_EQ(speedLabel(1.25, t()), QStringLiteral("1.25x"));
    EXPECT_EQ(speedLabel(2.0, t()), QStringLiteral("2.0x"));
    EXPECT_EQ(speedLabel(1.0, t()), t().speedNormal());
    // Makes sure the Russian wording really differs, since otherwise the check above would also
    // pass with the English text.
    EXPECT_NE(t().speedNormal(), QStringLiteral("Normal (1x)"));
}

TEST_F(SettingsLabels, TheSpeedSheetMarksEveryOptionWithinAHundredth) {
    // Gives the values of all marked options instead of the first one, so a second mark would show
    // up as well.
    const auto marked = [](double speed) {
        QList<double> out;
        for (const SettingsOption& option : speedOptions(speed, t()))
            if (option.current) out << option.value.toDouble();
        return out;
    };
    // 1.004 is 0.004 away from 1.0 and counts as that option. 1.1 is 0.1 away from 1.0 and 0.15
    // from 1.25, so the sheet opens with nothing marked.
    EXPECT_EQ(marked(1.004), QList<double>{1.0});
    EXPECT_EQ(marked(1.1), QList<double>{});
    EXPECT_EQ(marked(0.5), QList<double>{0.5});
    QStringList titles;
    for (const SettingsOption& option : speedOptions(1.0, t())) titles << option.title;
    // The sheet has its own short titles: "2x" and "1x (normal)" here, where the settings row says
    // "2.0x" and "Normal (1x)".
    EXPECT_EQ(titles, (QStringList{"0.5x", "0.75x", "1x (normal)", "1.25x", "1.5x", "2x"}));
}

TEST_F(SettingsLabels, CrossfadeReadsOffForNothingAndMarksOnlyAnOfferedLength) {
    EXPECT_EQ(crossfadeLabel(0, t()), QStringLiteral("Off"));
    // A negative length reads like zero, so a bad stored value does not show up as a number of
    // seconds.
    EXPECT_EQ(crossfadeLabel(-2, t()), QStringLiteral("Off"));
    EXPECT_EQ(crossfadeLabel(1, t()), QStringLiteral("1 second"));
    EXPECT_EQ(crossfadeLabel(3, t()), QStringLiteral("3 seconds"));
    // Five seconds is not among the four lengths on offer, and the sheet does not mark the nearest
    // one in its place.
    for (const SettingsOption& option : crossfadeOptions(5, t()))
        EXPECT_FALSE(option.current) << option.title.toStdString();
    const QList<SettingsOption> two = crossfadeOptions(2, t());
    ASSERT_EQ(two.size(), 4);
    EXPECT_TRUE(two[2].current);
    EXPECT_EQ(two[2].value.toLongLong(), 2);
}

// The sign becomes a letter, R for positive and L for negative, and the number is shown without
// it: -6.0 gives "L 6.0 dB". A value as small as 0.04 already counts as the centre.
TEST_F(SettingsLabels, BalanceIsCentredNearZeroAndNamesItsSideOtherwise) {
    EXPECT_EQ(balanceLabel(0.0, t()), QStringLiteral("Center"));
    EXPECT_EQ(balanceLabel(0.04, t()), QStringLiteral("Center"));
    EXPECT_EQ(balanceLabel(0.5, t()), QStringLiteral("R 0.5 dB"));
    EXPECT_EQ(balanceLabel(1.5, t()), QStringLiteral("R 1.5 dB"));
    EXPECT_EQ(balanceLabel(-6.0, t()), QStringLiteral("L 6.0 dB"));
    // Unlike the speed, the balance follows the language and takes a comma in German. Only the
    // number is compared, not the words around it.
    useLanguage("de");
    EXPECT_TRUE(balanceLabel(0.5, t()).contains(QStringLiteral("0,5")))
        << balanceLabel(0.5, t()).toStdString();
}

// From an hour up the seconds are dropped, so 1 h 30 s reads as 1 hour 0 minutes. Below that the
// seconds are shown even when they are 0, and under a minute they stand alone.
TEST_F(SettingsLabels, TheSleepTimerShowsHoursMinutesOrSeconds) {
    EXPECT_EQ(formatSleepRemaining(1h + 30s, t()), t().durationHoursMinutes(1, 0));
    EXPECT_EQ(formatSleepRemaining(5min, t()), t().durationMinutesSeconds(5, 0));
    EXPECT_EQ(formatSleepRemaining(59s, t()), t().durationSeconds(59));
    EXPECT_EQ(formatSleepRemaining(12min + 5s, t()), t().durationMinutesSeconds(12, 5));
}

// Without a timer there are seven lengths, from 5 minutes to an hour and a half. A running timer
// puts one row in front, which makes eight, with the time left as its subtitle.
TEST_F(SettingsLabels, TheSleepTimerSheetStartsWithTurningOffOnlyWhileATimerRuns) {
    const QList<SettingsOption> idle = sleepTimerOptions(std::nullopt, t());
    ASSERT_EQ(idle.size(), 7);
    EXPECT_EQ(idle.first().value.toInt(), 5);
    EXPECT_EQ(idle.last().title, t().oneAndHalfHours());
    for (const SettingsOption& option : idle) EXPECT_FALSE(option.current);
    const QList<SettingsOption> running = sleepTimerOptions(12min + 5s, t());
    ASSERT_EQ(running.size(), 8);
    EXPECT_EQ(running.first().title, t().sleepTimerDisable());
    EXPECT_EQ(running.first().subtitle, t().sleepTimerRemaining(t().durationMinutesSeconds(12, 5)));
    EXPECT_TRUE(running.first().emphasised);
}

// The path itself is shown only for exactly one folder and no files. As soon as there is a file or
// a second folder the label changes to counts, and a kind with none of its own is left out.
TEST_F(SettingsLabels, MusicSourcesNameTheDefaultTheOneFolderOrTheCounts) {
    const QString folder = QStringLiteral("/home/ana/Music/Jazz");
    EXPECT_EQ(musicSourcesLabel({}, {}, t()), t().windowsDefaultMusicFolder());
    EXPECT_EQ(musicSourcesLabel({folder}, {}, t()), folder);
    EXPECT_EQ(musicSourcesLabel({folder}, {QStringLiteral("/a.flac")}, t()),
              QStringLiteral("Folders: 1 • Individual files: 1"));
    EXPECT_EQ(musicSourcesLabel({}, {QStringLiteral("/a.flac"), QStringLiteral("/b.mp3")}, t()),
              QStringLiteral("Individual files: 2"));
    EXPECT_EQ(musicSourcesLabel({folder, folder + u'2'}, {}, t()), QStringLiteral("Folders: 2"));
    // The getter has the platform in its name, but the text a user reads must not.
    EXPECT_FALSE(t().windowsDefaultMusicFolder().contains(QStringLiteral("Windows")));
}

TEST_F(SettingsLabels, EveryStartPageHasItsName) {
    const struct {
        StartupSection section;
        const char* name;
    } cases[] = {{StartupSection::library, "Music"},
                 {StartupSection::player, "Player"},
                 {StartupSection::radio, "Radio"},
                 {StartupSection::followSound, "Where the sound comes from"},
                 {StartupSection::lastVisited, "Where I was last time"}};
    for (const auto& c : cases) EXPECT_EQ(startupSectionName(c.section, t()), QString::fromUtf8(c.name));
}

// The stored ids are separate from the enumerator names: followSound is kept as "sound", so
// reading "followSound" counts as unknown. An unknown id and no id at all both give the library.
TEST_F(SettingsLabels, StartPagesAreStoredByTheirIdsAndAnUnknownIdOpensTheLibrary) {
    for (StartupSection section : kStartupSections)
        EXPECT_EQ(startupSectionFromId(startupSectionId(section)), section);
    EXPECT_EQ(startupSectionId(StartupSection::followSound), QStringLiteral("sound"));
    EXPECT_EQ(startupSectionId(StartupSection::lastVisited), QStringLiteral("last"));
    EXPECT_EQ(startupSectionFromId(QStringLiteral("sound")), StartupSection::followSound);
    EXPECT_EQ(startupSectionFromId(QStringLiteral("followSound")), StartupSection::library);
    EXPECT_EQ(startupSectionFromId(std::nullopt), StartupSection::library);
}

// The region is ignored, so ru_RU opens the same page as ru. Belarusian and Ukrainian go to the
// English guide, and a blank site gives no address.
TEST_F(SettingsLabels, OnlyRussianOpensTheRussianManual) {
    const QString site = QStringLiteral("https://guide.example.org/");
    const struct {
        const char* language;
        const char* address;
    } cases[] = {{"ru", "https://guide.example.org/manual.html"},
                 {"be", "https://guide.example.org/en/guide.html"},
                 {"uk", "https://guide.example.org/en/guide.html"},
                 {"en", "https://guide.example.org/en/guide.html"},
                 {"ru_RU", "https://guide.example.org/manual.html"}};
    for (const auto& c : cases) {
        const auto address = guidePageAddress(site, QString::fromLatin1(c.language));
        ASSERT_TRUE(address) << c.language;
        EXPECT_EQ(address->toString(), QString::fromLatin1(c.address)) << c.language;
    }
    EXPECT_FALSE(guidePageAddress(QString(), QStringLiteral("en")));
    EXPECT_FALSE(guidePageAddress(QStringLiteral("   "), QStringLiteral("en")));
}

}  // namespace
}  // namespace torvelina
