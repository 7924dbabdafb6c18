/*
 * Covers the JSON file behind the application's preferences and the table that lists its keys. The
 * store tests write through one PreferencesStore, then read the raw bytes or load a second store
 * from the same path, so that what reached the disk is checked apart from what is in memory. In
 * the file the store's own members carry the prefix "torvapp.", which callers do not see. The key
 * tests look up names in the static table and check the type given for them.
 */
#include "app/core/storage/preferences_store.h"

#include "tests/app/support/box_test_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace torvelina {
namespace {

using testing::readFileBytes;
using testing::writeFileBytes;

// Each test gets its own temporary folder, since GoogleTest builds a new fixture object for every
// test.
class PreferencesStoreTest : public ::testing::Test {
protected:
    // The files a test wrote, damaged ones set aside included.
    void TearDown() override {
        // This has to happen in TearDown: the folder and its files are removed when dir_ is
        // destroyed right after.
        testing_support::keepFuzzSeedFiles("preferences_file", dir_.path().toStdString(),
                                           PreferencesStore::kFileName);
    }
    QString path() const { return dir_.path() + "/" + PreferencesStore::kFileName; }
    QTemporaryDir dir_;
};

TEST_F(PreferencesStoreTest, AMissingOrEmptyFileGivesAnEmptyStore) {
    EXPECT_TRUE(PreferencesStore::load(path())->keys().isEmpty());
    ASSERT_TRUE(writeFileBytes(path(), ""));
    EXPECT_TRUE(PreferencesStore::load(path())->keys().isEmpty());
}

TEST_F(PreferencesStoreTest, IntegersAndDoublesStayApart) {
    auto prefs = PreferencesStore::load(path());
    ASSERT_TRUE(prefs->setDouble("ostir_dsd_gain_db", 6.0));
    ASSERT_TRUE(prefs->setInt("crossfade_duration", 6));
    // The number type lives in the text alone: 6.0 keeps its fraction while the integer is a bare
    // 6. Written as 6, the gain would load as an integer and getDouble would find nothing.
    EXPECT_EQ(readFileBytes(path()),
              QByteArray(R"({"torvapp.ostir_dsd_gain_db":6.0,"torvapp.crossfade_duration":6})"));
    auto again = PreferencesStore::load(path());
    EXPECT_EQ(again->getDouble("ostir_dsd_gain_db"), 6.0);
    // There is no conversion between the two number types in either direction.
    EXPECT_FALSE(again->getInt("ostir_dsd_gain_db").has_value());
    EXPECT_EQ(again->getInt("crossfade_duration"), 6);
    EXPECT_FALSE(again->getDouble("crossfade_duration").has_value());
    EXPECT_TRUE(std::holds_alternative<double>(*again->get("ostir_dsd_gain_db")));
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(*again->get("crossfade_duration")));
}

TEST_F(PreferencesStoreTest, ForeignMembersAndMemberOrderSurviveARewrite) {
    // The middle member lacks the prefix, so it belongs to someone else: the store hides it from
    // keys and containsKey but has to write it back unchanged.
    ASSERT_TRUE(writeFileBytes(path(), R"({"torvapp.b":true,"other.thing":[1,2],"torvapp.a":"x"})"));
    auto prefs = PreferencesStore::load(path());
    EXPECT_EQ(prefs->keys(), (QStringList{"b", "a"}));
    EXPECT_FALSE(prefs->containsKey("other.thing"));
    ASSERT_TRUE(prefs->setStringList("c", {"albums", "tracks"}));
    ASSERT_TRUE(prefs->setBool("b", false));
    // A changed member keeps its place, as "b" does, and a new one goes to the end.
    EXPECT_EQ(
        readFileBytes(path()),
        QByteArray(
            R"({"torvapp.b":false,"other.thing":[1,2],"torvapp.a":"x","torvapp.c":["albums","tracks"]})"));
    ASSERT_TRUE(prefs->remove("a"));
    EXPECT_EQ(PreferencesStore::load(path())->keys(), (QStringList{"b", "c"}));
}

TEST_F(PreferencesStoreTest, TypedReadsOfAnotherTypeGiveNothing) {
    auto prefs = PreferencesStore::load(path());
    ASSERT_TRUE(prefs->setString("player_loop_mode", "all"));
    // A read with the wrong type looks the same to the caller as an absent key; the stored text
    // stays as it was.
    EXPECT_FALSE(prefs->getBool("player_loop_mode").has_value());
    EXPECT_FALSE(prefs->getStringList("player_loop_mode").has_value());
    EXPECT_EQ(prefs->getString("player_loop_mode"), QStringLiteral("all"));
    EXPECT_FALSE(prefs->getString("absent").has_value());
}

TEST_F(PreferencesStoreTest, TheFileIsWrittenWithOwnerOnlyAccess) {
    // The folders do not exist yet: loading copes with that, and the first write creates them.
    auto prefs = PreferencesStore::load(dir_.path() + "/new/folder/" + PreferencesStore::kFileName);
    ASSERT_TRUE(prefs->setString("radio_relay_key_v1", "secret"));
    const QFileInfo info(prefs->filePath());
    EXPECT_EQ(
        info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        0);
    // Writes go through a ".tmp" file beside the target, and none may be left after a successful
    // one.
    EXPECT_FALSE(QFile::exists(prefs->filePath() + ".tmp"));
}

TEST_F(PreferencesStoreTest, AFailedWriteReturnsFalseAndLosesNothing) {
    auto prefs = PreferencesStore::load(path());
    ASSERT_TRUE(prefs->setString("kept", "old"));
    const QByteArray before = readFileBytes(path());
    // A folder where the temporary file would go makes every write fail.
    ASSERT_TRUE(QDir().mkdir(path() + ".tmp"));
    // False means only that the disk was not reached. The old file stays whole because the
    // temporary file is written first.
    EXPECT_FALSE(prefs->setString("kept", "new"));
    EXPECT_EQ(prefs->getString("kept"), QStringLiteral("new"));  // memory keeps the change
    EXPECT_EQ(readFileBytes(path()), before);
    ASSERT_TRUE(QDir().rmdir(path() + ".tmp"));
    // A write stores the whole content of memory, so saving an unrelated key also brings the
    // earlier "new" to disk.
    EXPECT_TRUE(prefs->setBool("later", true));
    auto again = PreferencesStore::load(path());
    EXPECT_EQ(again->getString("kept"), QStringLiteral("new"));
}

TEST_F(PreferencesStoreTest, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    ASSERT_TRUE(writeFileBytes(path(), R"({"torvapp.a": tru)"));
    // The clock is passed in so that the time in the set-aside name is known. The content breaks
    // off inside "true" and does not parse.
    auto prefs = PreferencesStore::load(path(), [] { return std::int64_t(1700000000123); });
    EXPECT_TRUE(prefs->keys().isEmpty());
    EXPECT_EQ(prefs->setAsidePath(), path() + ".broken-1700000000123");
    EXPECT_EQ(readFileBytes(prefs->setAsidePath()), QByteArray(R"({"torvapp.a": tru)"));
    // The damaged file is moved, not copied, so the next write starts a new file at the usual
    // path.
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(prefs->setBool("a", true));
}

}  // namespace
}  // namespace torvelina

#include "app/core/storage/preference_keys.h"

#include <set>

namespace torvelina {
namespace {

// The table holds 107 entries: 103 exact names and 4 families, whose entry stands for all keys
// that begin with its prefix.
TEST(PreferenceKeys, TheWholeListHas103KeysAndFourFamiliesEachWithOneType) {
    std::set<std::string> names;
    int families = 0;
    for (const PreferenceKey& k : kAllPreferenceKeys) {
        // insert reports false in second when the name is already in the set, which catches a key
        // listed twice.
        EXPECT_TRUE(names.insert(k.name).second) << k.name;
        families += k.isFamily ? 1 : 0;
    }
    EXPECT_EQ(kAllPreferenceKeys.size() - std::size_t(families), 103U);
    EXPECT_EQ(families, 4);
    EXPECT_EQ(preferenceKeyFor("player_skin_accent_studio")->type, PreferenceType::integer);
    // A family key is its prefix plus a free tail, which may itself contain colons or, as in the
    // next lookup, dots and further underscores.
    EXPECT_EQ(preferenceKeyFor(prefs::radioScanSnapshotV1Prefix.key("wifi:home"))->type,
              PreferenceType::text);
    EXPECT_EQ(preferenceKeyFor("eq_document_set_aside.simple_eq_document_v1.1700000000000")->type,
              PreferenceType::text);
    EXPECT_EQ(preferenceKeyFor("library_section_order")->type, PreferenceType::textList);
    EXPECT_EQ(preferenceKeyFor("ostir_dsd_gain_db")->type, PreferenceType::real);
    // The prefix with nothing after it is not a key of the family.
    EXPECT_FALSE(preferenceKeyFor("player_skin_accent_").has_value());
    EXPECT_FALSE(preferenceKeyFor("unknown_key").has_value());
    EXPECT_STREQ(prefs::torvelinaCloudShelfV1.name, "torvelina.cloud_shelf.v1");
}

}  // namespace
}  // namespace torvelina
