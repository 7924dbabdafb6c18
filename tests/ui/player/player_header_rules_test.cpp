// The header's and the timer bars' decisions: folders of local paths, the queue position, the
// menu's item sets, the remaining-time and recording texts, which tracks can wake the user and
// when the schedule bar shows.

#include "app/features/player/domain/player_header_rules.h"
#include "app/features/player/presentation/widgets/player_timer_bar.h"
#include "app/l10n/lookup_app_localizations.h"

#include <gtest/gtest.h>

#include <vector>

namespace torvelina::player {
namespace {

using namespace std::chrono_literals;
using playback::Track;

// The path doubles as the id unless one is passed. Only the station case needs its own id, since
// its path alone is an ordinary stream address.
Track at(const QString& path, const QString& id = {}) {
    Track t;
    t.id = id.isEmpty() ? path : id;
    t.title = QStringLiteral("T");
    t.filePath = path;
    return t;
}

const AppLocalizations& english() {
    // Loaded on first use and kept until the program ends, so the returned reference stays valid
    // in every test.
    static const auto table = lookupAppLocalizations(u"en").value();
    return *table;
}

TEST(PlayerHeaderRulesTest, AFolderIsThePathBeforeItsLastSlash) {
    // For "/music/a.flac" the last slash is at index 6, and the six characters before it are the
    // folder. The doubled back-slashes are C++ escapes: each pair is one character in the path.
    const struct {
        const char* path;
        std::optional<QString> folder;
    } cases[] = {
        {"/music/a.flac", QStringLiteral("/music")},
        {"/music/AC\\DC/Back\\Slash.flac", QStringLiteral("/music/AC\\DC")},  // back-slashes are name characters
        {"C:\\Music\\a.flac", std::nullopt},                                   // no "/" at all
        {"/a.flac", std::nullopt},                                             // the separator at 0
        {"", std::nullopt},
        {"https://host/music/a.mp3", std::nullopt},
        {"HTTP://host/a.mp3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(folderOfLocalPath(QString::fromUtf8(c.path)), c.folder) << c.path;
    // No track at all is an allowed input and simply has no folder.
    EXPECT_FALSE(currentTrackFolder(std::nullopt));
    EXPECT_EQ(currentTrackFolder(at(QStringLiteral("/m/x.flac"))), QStringLiteral("/m"));
}

TEST(PlayerHeaderRulesTest, TheQueuePositionCountsWithinTheCurrentFolderWhenItHoldsPartOfTheQueue) {
    // The whole queue lies in one folder, so a folder count would say the same as the total; index
    // 2 gives the short "3 / 5".
    const QList<Track> oneFolder{at("/m/1.flac"), at("/m/2.flac"), at("/m/3.flac"), at("/m/4.flac"),
                                 at("/m/5.flac")};
    // Folder /m holds the entries at 1, 3 and 4. Index 3 is the second of those three, in a queue
    // of five, hence "2 of 3 / 5". Index 0 is the only one from /a and falls back to the plain "1
    // / 5".
    const QList<Track> mixed{at("/a/1.flac"), at("/m/2.flac"), at("/b/3.flac"), at("/m/4.flac"), at("/m/5.flac")};
    const QList<Track> slashes{at("/a.flac"), at("/b.flac"), at("/m/c.flac")};
    // Both streams share the text before their last slash, yet they must not be grouped, because
    // an address has no folder.
    const QList<Track> streams{at("https://h/m/1.mp3"), at("https://h/m/2.mp3"), at("/m/3.flac")};
    // The back-slash belongs to the file name, so both files count as lying in /m, and the second
    // reads "2 of 2 / 3".
    const QList<Track> backSlash{at("/m/AC\\DC 1.flac"), at("/m/AC\\DC 2.flac"), at("/n/x.flac")};
    const struct {
        // Indices start at 0 and the text counts from 1. A queue of one shows nothing, and neither
        // does an index outside the queue, such as -1 or 5 in a queue of five.
        QList<Track> queue;
        std::int64_t index;
        QString text;  // "": nothing shown
    } cases[] = {
        {{at("/m/only.flac")}, 0, ""},
        {oneFolder, 2, "3 / 5"},
        {mixed, 3, "2 of 3 / 5"},
        {mixed, 0, "1 / 5"},  // alone in its folder
        {oneFolder, -1, ""},
        {oneFolder, 5, ""},
        {slashes, 1, "2 / 3"},    // a file at "/" has no folder
        {streams, 1, "2 / 3"},    // nor has a stream
        {backSlash, 1, "2 of 2 / 3"},
    };
    for (const auto& c : cases) {
        const auto position = queuePosition(c.queue, c.index);
        // queuePosition returns nothing when there is no position to show, and only an existing
        // one is turned into text.
        EXPECT_EQ(position ? queuePositionText(*position, english()) : QString(), c.text)
            << c.queue.size() << " at " << c.index;
    }
}

TEST(PlayerHeaderRulesTest, TheMenuOffersWhatTheCurrentItemAllows) {
    using I = PlayerMenuItem;
    // These five appear in this order in every case, even without a track. Lists compare by order
    // too, so the cases also fix that record or papka comes first and exit last.
    const QList<I> always{I::lyrics, I::skin, I::sleep, I::stopAfter, I::schedule};
    const struct {
        const char* what;
        // Facts that a case does not name keep their defaults. The stream in the library shows
        // that the folder item and the delete item depend on separate facts: it has no folder but
        // can be deleted.
        PlayerMenuFacts facts;
        QList<I> items;
    } cases[] = {
        {"a station", {.hasTrack = true, .radio = true}, QList<I>{I::record} + always + QList<I>{I::exit}},
        {"a library file",
         {.hasTrack = true, .hasFolder = true, .inLibrary = true},
         QList<I>{I::papka} + always + QList<I>{I::deleteTrack, I::exit}},
        {"a file not in the library", {.hasTrack = true, .hasFolder = true}, QList<I>{I::papka} + always + QList<I>{I::exit}},
        {"a stream in the library", {.hasTrack = true, .inLibrary = true}, always + QList<I>{I::deleteTrack, I::exit}},
        {"no track", {}, always + QList<I>{I::exit}},
    };
    for (const auto& c : cases) EXPECT_EQ(playerMenuItems(c.facts), c.items) << c.what;
    // The key is not always the enumerator's own name: this one is all lower case, and deleteTrack
    // becomes "delete". Code that looks items up by key has to use these spellings.
    EXPECT_EQ(playerMenuKey(I::stopAfter), QStringLiteral("stopafter"));
    EXPECT_EQ(playerMenuKey(I::deleteTrack), QStringLiteral("delete"));
}

TEST(PlayerHeaderRulesTest, RemainingTimesShowMinutesAndSecondsUnderAnHourThenHoursAndMinutes) {
    // The form changes at exactly one hour: 59:59 is still minutes and seconds, one second more is
    // "1h 00m". Parts below the last shown unit are cut, not rounded, so 999 ms reads 0:00 and 1 h
    // 5 min 30 s loses its 30 seconds.
    const struct {
        std::chrono::milliseconds remaining;
        const char* text;
    } cases[] = {{59min + 59s, "59:59"}, {1h, "1h 00m"}, {4min + 5s, "4:05"}, {1h + 5min + 30s, "1h 05m"},
                 {999ms, "0:00"},       {2h, "2h 00m"}};
    for (const auto& c : cases) EXPECT_EQ(remainingTimeText(c.remaining, english()), QString::fromUtf8(c.text));
    EXPECT_EQ(sleepBarText({.remaining = 14min + 59s}, english()), QStringLiteral("Sleep: 14:59"));
    // With no remaining time set there is no timer, and so no text for the bar.
    EXPECT_EQ(sleepBarText({}, english()), QString());
}

TEST(PlayerHeaderRulesTest, TheRecordingProgressShowsMinutesSecondsAndMegabytes) {
    // 75 seconds are 1 minute 15, and 3145728 bytes are 3 times 1024 times 1024. The function
    // takes no text table, so the unit is the same in every language.
    EXPECT_EQ(recordingProgressText(75, 3145728), QStringLiteral("01:15 · 3.0 МБ"));
    // Minutes do not roll over into hours: 6001 seconds are 100 minutes and 1 second. 1572864
    // bytes are one and a half times 1024 times 1024.
    EXPECT_EQ(recordingProgressText(6001, 1572864), QStringLiteral("100:01 · 1.5 МБ"));
}

TEST(PlayerHeaderRulesTest, OnlyLocalFilesCanWakeTheUser) {
    // The second case shows that neither the case of the scheme nor spaces around the address make
    // a stream pass for a file.
    const struct {
        Track track;
        bool local;
    } cases[] = {{at("https://cloud.example/song.mp3"), false},
                 {at(" HTTP://cloud.example/song.mp3 "), false},
                 {at("/music/a.flac"), true},
                 {at("http://[unclosed/a.mp3"), true},  // does not parse: taken as a file name
                 {at("http://stream.example/x", "radio_1"), false}};
    for (const auto& c : cases) EXPECT_EQ(isLocalAlarmTrack(c.track), c.local) << c.track.filePath.toStdString();
}

TEST(PlayerHeaderRulesTest, TheScheduleBarShowsOnlyTheSlotInForceOfAScheduleThatIsOn) {
    playback::VolumeScheduleState schedule;
    schedule.enabled = true;
    // The third value of a slot is its volume and the fourth its name, so 0.7 with "Day" becomes
    // "Day 70%".
    schedule.slotList = {{7, 0, 0.4, QStringLiteral("Morning")}, {12, 0, 0.7, QStringLiteral("Day")}};
    // The schedule is on but no slot is in force, which -1 stands for; the bar then has nothing to
    // say.
    schedule.activeSlotIndex = -1;
    EXPECT_EQ(scheduleBarText(schedule), QString());
    schedule.activeSlotIndex = 1;
    EXPECT_EQ(scheduleBarText(schedule), QStringLiteral("Day 70%"));
    // The active index stays at 1, so only the switch can be what empties the text.
    schedule.enabled = false;
    EXPECT_EQ(scheduleBarText(schedule), QString());
}

}  // namespace
}  // namespace torvelina::player
