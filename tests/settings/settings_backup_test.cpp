// The settings file: what it holds and in what form, the checks that refuse a damaged or foreign
// file before anything is written, the merge, and the file name part of a label.

#include "app/features/settings/data/settings_backup.h"
#include "app/core/storage/preference_keys.h"
#include "app/core/storage/typed_box.h"
#include "tests/app/support/box_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using Json = nlohmann::ordered_json;

// Has milliseconds and no time zone, so savedAt comes out as "2026-03-07T21:30:05.123" with no Z.
// The same moment goes into every collect and restore here, which is what lets two files be
// compared byte for byte.
const QDateTime kSavedAt(QDate(2026, 3, 7), QTime(21, 30, 5, 123));

// One separate set of preferences and boxes in its own temporary directory. Two worlds in a test
// stand for two installations: nothing gets from one to the other except through the settings
// file. The directory is declared first because the members below take their paths from it and
// must be gone before it is removed.
struct BackupWorld {
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> preferences =
        PreferencesStore::load(dir.filePath(QString::fromLatin1(PreferencesStore::kFileName)));
    store::RecordStore records{dir.filePath(QStringLiteral("boxes"))};
    BackupBoxes boxes;

    // The adapters are registered before the boxes open, since the records put into them are typed
    // models and not plain values.
    BackupWorld() {
        testing::registerApplicationAdapters(records);
        boxes.playlists = records.openBox(QStringLiteral("playlists")).value();
        boxes.alarms = records.openBox(QStringLiteral("alarms")).value();
        boxes.hearingProfiles = records.openBox(QStringLiteral("hearing_profiles")).value();
        boxes.trackLoudness = records.openBox(QStringLiteral("track_loudness")).value();
    }

    // A failed collect is recorded as a test failure and then gives empty bytes, so value() is not
    // called on an error and the test runs on to its own checks.
    QByteArray collect(const QString& label = QStringLiteral("Evening")) const {
        auto text = SettingsBackup::collect(*preferences, boxes, label, QStringLiteral("0.1.0+1"), kSavedAt);
        EXPECT_TRUE(text.ok());
        return text.ok() ? text.value() : QByteArray();
    }
    // Takes the way a real file takes: the text goes through parse first, then the parsed file
    // through restore. A text that parse refuses becomes a failed result, so the empty optional is
    // never dereferenced.
    Result<void> restore(const QByteArray& text) {
        const auto file = SettingsBackup::parse(text);
        EXPECT_TRUE(file.has_value());
        if (!file) return Result<void>::failure("not a settings file");
        return SettingsBackup::restore(*file, *preferences, boxes, kSavedAt);
    }

    // Puts in six settings, one of them the relay key that must stay out of the file, and five
    // records: a playlist, an alarm, a hearing profile and two loudness rows.
    // CountsAndLabelDescribeTheFile depends on these numbers. The function returns void because
    // the ASSERT macros need it, and a failed one leaves only fill, not the calling test.
    void fill() {
        preferences->setBool(prefs::playerShuffle.key(), true);
        preferences->setInt(prefs::crossfadeDuration.key(), 6);
        // A whole number held as a double, next to the int 6 above: the file must write 6.0 for
        // the one and 6 for the other.
        preferences->setDouble(prefs::ostirDsdGainDb.key(), 6.0);
        preferences->setString(prefs::loudnessTarget.key(), QStringLiteral("loud"));
        preferences->setStringList(prefs::desktopMusicFoldersV1.key(), {QStringLiteral("/m/a"), QStringLiteral("/m/b")});
        preferences->setString(prefs::radioRelayKeyV1.key(), QStringLiteral("s3cret-relay-key"));

        auto playlist = std::make_shared<library::PlaylistModel>();
        playlist->id = QStringLiteral("p1");
        playlist->name = QStringLiteral("Road");
        playlist->trackIds = QStringList{QStringLiteral("/m/a/1.flac"), QStringLiteral("/m/a/2.flac")};
        // This time is UTC and the next one is local, so the file has to carry both kinds. The UTC
        // one is expected to end in Z.
        playlist->createdAt = store::StoredDateTime::fromQDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
        playlist->updatedAt = store::StoredDateTime::fromQDateTime(QDateTime(QDate(2026, 1, 3), QTime(3, 4, 5)));
        ASSERT_TRUE(boxes.playlists->put(QStringLiteral("p1"), store::RecordValue(playlist)).ok());

        auto ringing = std::make_shared<alarm::AlarmModel>();
        ringing->id = QStringLiteral("a1");
        ringing->hour = 7;
        ringing->minute = 30;
        // Day numbers run from 0, and the refusal test below uses 7 as a day that does not exist.
        ringing->repeatDays = {0, 4};
        ringing->category = alarm::AlarmCategory::medicine;
        ringing->soundPath = QStringLiteral("/m/ring.wav");
        ASSERT_TRUE(boxes.alarms->put(QStringLiteral("a1"), store::RecordValue(ringing)).ok());

        auto profile = std::make_shared<audio_dna::HearingProfileModel>();
        profile->id = QStringLiteral("sound_profile_v2");
        audio_dna::FrequencyTestResultModel test;
        test.hz = 1000;
        test.threshold = 0.25;
        test.attempts = 2;
        profile->left = {test};
        // The curve is a list of key and value pairs with an integer frequency and a double
        // correction. The value has to come back as a double for the profile to turn into its
        // entity.
        profile->leftFix = {{store::RecordValue(std::int64_t(1000)), store::RecordValue(2.0)}};
        profile->hearingScore = 0.5;
        ASSERT_TRUE(boxes.hearingProfiles->put(QStringLiteral("sound_profile_v2"), store::RecordValue(profile)).ok());

        ASSERT_TRUE(boxes.trackLoudness->put(QStringLiteral("/m/a/1.flac"), store::RecordValue(-20.0)).ok());
        ASSERT_TRUE(boxes.trackLoudness->put(QStringLiteral("/m/a/1.flac") + QChar(u'\0') + QStringLiteral("peak"),
                                             store::RecordValue(-3.0)).ok());
    }
};

// The label goes in with two spaces on each side and must come out trimmed.
TEST(SettingsBackupTest, WritesTheMembersInOrderWithDoublesKeepingTheirPoint) {
    BackupWorld world;
    world.fill();
    const QByteArray text = world.collect(QStringLiteral("  Evening  "));
    const Json file = Json::parse(text.toStdString());
    // Json here is ordered_json, which keeps members as they stand in the text, so this list shows
    // the written order and not an alphabetical one.
    std::vector<std::string> members;
    for (const auto& [name, value] : file.items()) members.push_back(name);
    EXPECT_EQ(members, (std::vector<std::string>{"kind", "formatVersion", "appVersion", "savedAt", "label",
                                                  "settings", "boxes"}));
    EXPECT_EQ(file["kind"], "torvelina-audio-settings");
    EXPECT_EQ(file["savedAt"], "2026-03-07T21:30:05.123");
    EXPECT_EQ(file["label"], "Evening");
    // The raw text is searched because parsed JSON numbers compare by value: 6 and 6.0 would be
    // equal there, and a lost decimal point would go unnoticed.
    EXPECT_TRUE(text.contains("\"ostir_dsd_gain_db\": 6.0"));
    EXPECT_TRUE(text.contains("\"crossfade_duration\": 6,"));
    // A list of texts is wrapped in an object with the single member "_list". A list without that
    // wrapper is among the refused files below.
    EXPECT_EQ(file["settings"]["desktop_music_folders_v1"], (Json{{"_list", {"/m/a", "/m/b"}}}));
    EXPECT_EQ(file["boxes"]["alarms"]["a1"]["category"], "medicine");
    EXPECT_EQ(file["boxes"]["playlists"]["p1"]["createdAt"], "2026-01-02T03:04:05.000Z");
    EXPECT_TRUE(text.contains("\"/m/a/1.flac\\u0000peak\": -3.0"));
    EXPECT_TRUE(text.startsWith("{\n  \"kind\""));
}

// Covers both directions: the key is not written by collect, and a file that has it anyway does
// not bring it in.
TEST(SettingsBackupTest, KeepsTheRelayKeyOutOfTheFileAndOutOfARestore) {
    BackupWorld world;
    world.fill();
    const QByteArray text = world.collect();
    // Looks for the value as well as the key name, so the secret cannot slip through under some
    // other member.
    EXPECT_FALSE(text.contains("s3cret-relay-key"));
    EXPECT_FALSE(text.contains("radio_relay_key_v1"));

    BackupWorld other;
    Json file = Json::parse(text.toStdString());
    file["settings"]["radio_relay_key_v1"] = "planted";
    // The restore succeeds and just passes over the relay key. This differs from an unknown key
    // such as "someone_elses_key", which makes the whole file fail.
    ASSERT_TRUE(other.restore(QByteArray::fromStdString(file.dump())).ok());
    EXPECT_FALSE(other.preferences->containsKey(prefs::radioRelayKeyV1.key()));
}

TEST(SettingsBackupTest, ARestoredFileWritesTheSameFileByteForByte) {
    BackupWorld world;
    world.fill();
    const QByteArray text = world.collect();
    BackupWorld other;
    ASSERT_TRUE(other.restore(text).ok());
    // Label, version and time are the same defaults in both calls, so any difference between the
    // texts comes from a setting or record that changed on its way through the file.
    EXPECT_EQ(other.collect(), text);
    // The hearing profile is readable by the player: its curve holds doubles.
    const auto profile =
        store::Box<audio_dna::HearingProfileModel>(other.boxes.hearingProfiles).get(QStringLiteral("sound_profile_v2"));
    ASSERT_TRUE(profile.has_value());
    EXPECT_TRUE((*profile)->toEntity().ok());
}

// Parse looks at the kind and the version only: the accepted rows have neither settings nor boxes.
// Versions 0 and 1 pass and 2 does not. The version must be a JSON integer, so 1.0 and "1" fail,
// and text that is cut short gives an empty optional.
TEST(SettingsBackupTest, ParseAcceptsOnlyASettingsFileOfAKnownVersion) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {R"({"kind":"torvelina-audio-settings","formatVersion":1})", true},
        {R"({"kind":"torvelina-audio-settings","formatVersion":0})", true},
        {R"({"kind":"torvelina-audio-settings","formatVersion":2})", false},
        {R"({"kind":"torvelina-audio-settings","formatVersion":1.0})", false},
        {R"({"kind":"torvelina-audio-settings","formatVersion":"1"})", false},
        {R"({"kind":"torvelina-audio-settings"})", false},
        {R"({"kind":"other","formatVersion":1})", false},
        {R"([1,2])", false},
        {R"({"kind":)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsBackup::parse(QByteArray(c.text)).has_value(), c.accepted) << c.text;
}

// These files all pass parse and are refused by restore, so the content check belongs to restore.
// Several rows put a good entry before the bad one, such as player_shuffle before a foreign key or
// alarm a8 before a9. A restore that wrote while it was still checking would leave the good one
// behind.
TEST(SettingsBackupTest, ADamagedOrForeignFileIsRefusedWholeAndNothingIsWritten) {
    struct Case {
        const char* name;
        Json settings;
        Json boxes;
    };
    // The valid base for the three bad alarms. Each copy changes one member, so the refusal can
    // only come from that member.
    const Json goodAlarm = {{"_type", "alarm"}, {"id", "a9"}, {"hour", 6}, {"minute", 0}};
    Json lateAlarm = goodAlarm;
    lateAlarm["hour"] = 25;
    Json badDay = goodAlarm;
    badDay["repeatDays"] = {1, 7};
    Json textHour = goodAlarm;
    textHour["hour"] = "6";
    const Case cases[] = {
        {"foreign key", {{"player_shuffle", true}, {"someone_elses_key", 1}}, Json::object()},
        {"text where an int belongs", {{"player_shuffle", true}, {"crossfade_duration", "5"}}, Json::object()},
        {"volume out of range", {{"player_volume", 4.0}}, Json::object()},
        {"unknown target name", {{"loudness_target", "deafening"}}, Json::object()},
        {"bare list", {{"desktop_music_folders_v1", {"/a"}}}, Json::object()},
        {"alarm at 25:00", {{"player_shuffle", true}}, {{"alarms", {{"a8", goodAlarm}, {"a9", lateAlarm}}}}},
        {"alarm on day 7", Json::object(), {{"alarms", {{"a9", badDay}}}}},
        {"hour as text", Json::object(), {{"alarms", {{"a9", textHour}}}}},
        {"playlist ids not texts",
         Json::object(),
         {{"playlists", {{"p", {{"_type", "playlist"}, {"id", "p"}, {"trackIds", {1, 2}}}}}}}},
        {"hearing threshold as text",
         Json::object(),
         {{"hearing_profiles",
           {{"h", {{"_type", "hearing"}, {"id", "h"}, {"left", {{{"hz", 1000}, {"threshold", "x"}}}}}}}}}},
    };
    for (const Case& c : cases) {
        // A new world for each row, since the checks below need stores that start out empty.
        BackupWorld world;
        Json file = {{"kind", "torvelina-audio-settings"}, {"formatVersion", 1}, {"settings", c.settings},
                     {"boxes", c.boxes}};
        const auto parsed = SettingsBackup::parse(QByteArray::fromStdString(file.dump()));
        // Parse has to accept the file first; otherwise the row would not reach the checks in
        // restore at all.
        ASSERT_TRUE(parsed.has_value()) << c.name;
        EXPECT_FALSE(SettingsBackup::restore(*parsed, *world.preferences, world.boxes, kSavedAt).ok()) << c.name;
        // No key at all may be stored, not even the valid player_shuffle that comes before the bad
        // entry in some rows.
        EXPECT_TRUE(world.preferences->keys().isEmpty()) << c.name;
        EXPECT_EQ(world.boxes.alarms->length(), 0u) << c.name;
        EXPECT_EQ(world.boxes.playlists->length(), 0u) << c.name;
    }
}

// A restore adds to what is there. Settings and records that the file does not name stay, while
// some unusable parts are dropped without failing the file.
TEST(SettingsBackupTest, MergesRowsAndDropsWhatTheBoxesDoNotTake) {
    BackupWorld world;
    world.fill();
    world.preferences->setBool(prefs::playOnLaunch.key(), true);
    // Holds the tolerated oddities: whole numbers where doubles belong, an unknown alarm category,
    // loudness rows that are not numbers, curve points with a bad key or value, and a box nobody
    // knows. Compare the refused files above, where a wrong type in an alarm or a hearing
    // threshold stops everything.
    const Json file = {
        {"kind", "torvelina-audio-settings"},
        {"formatVersion", 1},
        {"settings", {{"player_volume", 1}, {"library_section_order", {{"_list", {"albums", "tracks"}}}}}},
        {"boxes",
         {{"alarms", {{"a2", {{"_type", "alarm"}, {"id", "a2"}, {"hour", 23}, {"minute", 59}, {"category", "odd"}}}}},
          {"track_loudness", {{"/x.flac", -9}, {"/y.flac", "loud"}, {"/z.flac", true}}},
          {"hearing_profiles",
           {{"h", {{"_type", "hearing"}, {"id", "h"}, {"rightFix", {{"500", 1}, {"2000", "?"}, {"x", 3.0}}}}}}},
          {"other_box", {{"k", 1}}}}}};
    ASSERT_TRUE(SettingsBackup::restore(file, *world.preferences, world.boxes, kSavedAt).ok());
    // The file says 1 and not 1.0, and the setting must still be readable as a double.
    EXPECT_EQ(world.preferences->getDouble(prefs::playerVolume.key()), 1.0);
    EXPECT_EQ(world.preferences->getStringList(prefs::librarySectionOrder.key()),
              (QStringList{QStringLiteral("albums"), QStringLiteral("tracks")}));
    // The file does not mention this setting, so the value from before the restore has to survive.
    EXPECT_EQ(world.preferences->getBool(prefs::playOnLaunch.key()), true);
    store::Box<alarm::AlarmModel> alarms(world.boxes.alarms);
    // Alarm a1 from fill and a2 from the file: rows are merged by key and the box is not emptied
    // first.
    EXPECT_EQ(alarms.length(), 2u);
    const auto added = alarms.get(QStringLiteral("a2"));
    ASSERT_TRUE(added.has_value());
    // The file leaves out the enabled and vibrate members, and both come out as true. The category
    // "odd" falls back to the plain alarm.
    EXPECT_TRUE((*added)->isEnabled);
    EXPECT_TRUE((*added)->vibrate);
    EXPECT_EQ((*added)->category, alarm::AlarmCategory::alarm);
    store::Box<double> loudness(world.boxes.trackLoudness);
    EXPECT_EQ(loudness.get(QStringLiteral("/x.flac")), -9.0);
    EXPECT_FALSE(loudness.containsKey(QStringLiteral("/y.flac")));
    EXPECT_FALSE(loudness.containsKey(QStringLiteral("/z.flac")));
    const auto profile = store::Box<audio_dna::HearingProfileModel>(world.boxes.hearingProfiles).get(QStringLiteral("h"));
    ASSERT_TRUE(profile.has_value());
    // Of the three points only "500" is left: "2000" has a text as its value, and "x" is not a
    // frequency.
    ASSERT_EQ((*profile)->rightFix.size(), 1u);
    // The file has the integer 1 here, and it must be stored as a double or the curve could not be
    // read back.
    EXPECT_TRUE((*profile)->rightFix[0].value.is<double>());
    EXPECT_TRUE((*profile)->toEntity().ok());
}

TEST(SettingsBackupTest, CountsAndLabelDescribeTheFile) {
    BackupWorld world;
    world.fill();
    const auto file = SettingsBackup::parse(world.collect(QStringLiteral("   ")));
    ASSERT_TRUE(file.has_value());
    // A label of nothing but spaces leaves no member in the file, not an empty one, and labelOf
    // then gives an empty text.
    EXPECT_FALSE(file->contains("label"));
    EXPECT_EQ(SettingsBackup::labelOf(*file), QString());
    const SettingsBackup::Counts counts = SettingsBackup::countOf(*file);
    EXPECT_EQ(counts.settings, 5);  // the relay key stays out
    // One playlist, one alarm, one hearing profile and two loudness rows, since the peak row
    // counts as a record of its own.
    EXPECT_EQ(counts.records, 5);

    BackupWorld empty;
    // With no boxes to read and no preferences set, collect must still succeed and write both
    // members as empty objects.
    empty.boxes = {};
    const Json bare = Json::parse(empty.collect().toStdString());
    EXPECT_EQ(bare["settings"], Json::object());
    EXPECT_EQ(bare["boxes"], Json::object());
}

// Characters that file names cannot hold become spaces, a run of spaces becomes one, and the ends
// are trimmed, so "  Home : studio/late  " gives "Home studio late". Dots stay. The result has at
// most 60 characters: 59 x, a space and ten y are cut to 60, and the space now at the end is
// trimmed too, which leaves 59. A label with nothing usable gives an empty part.
TEST(SettingsBackupTest, FileNamePartKeepsWordsSafeAndShort) {
    struct Case {
        QString label;
        QString part;
    };
    const Case cases[] = {
        {QStringLiteral("  Home : studio/late  "), QStringLiteral("Home studio late")},
        {QStringLiteral("07.03 Evening"), QStringLiteral("07.03 Evening")},
        {QStringLiteral("a\\b*c?d\"e<f>g|h\ti\nj"), QStringLiteral("a b c d e f g h i j")},
        {QStringLiteral("/:*?"), QString()},
        {QString(59, u'x') + QStringLiteral(" yyyyyyyyyy"), QString(59, u'x')},
        {QString(70, u'z'), QString(60, u'z')},
    };
    for (const Case& c : cases) EXPECT_EQ(SettingsBackup::fileNamePart(c.label), c.part) << c.label.toStdString();
}

}  // namespace
}  // namespace torvelina
