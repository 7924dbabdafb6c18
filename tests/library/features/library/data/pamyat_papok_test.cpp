/*
 * Exercises a memory that maps each folder to the track it was last left at, held in static
 * functions and saved as one JSON text in the preferences. That state outlives a single case, so
 * the fixture attaches a store before each case and detaches it afterwards. A restart is imitated
 * by loading the preferences file afresh and attaching the new store; the saved map is then
 * visible only after prochitat has run.
 */
#include "app/features/library/data/pamyat_papok.h"

#include "app/core/storage/preference_keys.h"
#include "tests/library/support/qt_printers.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace torvelina::library {
namespace {

using testing_support::runTask;

class PamyatPapokTest : public ::testing::Test {
protected:
    void SetUp() override { PamyatPapok::attachStore(preferences_); }
    void TearDown() override {
        // Detached first, so the static state does not keep using this case's store once the
        // fixture is gone.
        PamyatPapok::attachStore({});
        // Loaded from disk again, so the seed is the text that was really saved and not what is
        // held in memory.
        if (const auto stored = reload()->getString(prefs::folderResumeV1.key()))
            testing_support::keepFuzzSeed("folder_memory", stored->toUtf8());
    }
    std::shared_ptr<PreferencesStore> reload() const {
        return PreferencesStore::load(dir_.filePath("prefs.json"));
    }
    // A new run of the program over the same preferences file.
    void restart() {
        preferences_ = reload();
        PamyatPapok::attachStore(preferences_);
    }

    // Must stay above preferences_: members are initialised in the order of declaration, and
    // reload() needs this folder's path.
    QTemporaryDir dir_;
    std::shared_ptr<PreferencesStore> preferences_ = reload();
};

TEST_F(PamyatPapokTest, RemembersAFolderAcrossRuns) {
    runTask(PamyatPapok::zapomnit("/music/a", "/music/a/2.flac"));
    restart();
    EXPECT_FALSE(PamyatPapok::gdeOstanovilis("/music/a").has_value());  // not loaded yet
    runTask(PamyatPapok::prochitat());
    EXPECT_EQ(PamyatPapok::gdeOstanovilis("/music/a"), "/music/a/2.flac");
    // The answer is an index counted from 0, so the second track of the list is 1.
    EXPECT_EQ(PamyatPapok::nomerDlyaProdolzheniya("/music/a", {"/music/a/1.flac", "/music/a/2.flac"}), 1);
}

TEST_F(PamyatPapokTest, TheHundredAndFirstFolderEvictsTheLeastRecentlyUsed) {
    for (int i = 0; i < 100; ++i) runTask(PamyatPapok::zapomnit("/f" + QString::number(i), "t"));
    // Saving a known folder again moves it to the end. The order is now /f1 to /f99, then /f0, so
    // /f1 is the one to go when /f100 arrives.
    runTask(PamyatPapok::zapomnit("/f0", "t2"));  // now the most recent
    runTask(PamyatPapok::zapomnit("/f100", "t"));
    const QStringList folders = PamyatPapok::folders();
    ASSERT_EQ(folders.size(), 100);
    EXPECT_FALSE(folders.contains("/f1"));
    EXPECT_EQ(folders.back(), "/f100");
    EXPECT_EQ(folders[folders.size() - 2], "/f0");
    restart();
    runTask(PamyatPapok::prochitat());
    // The saved text has to keep the order as well as the pairs, or the wrong folder would be
    // evicted after a restart.
    EXPECT_EQ(PamyatPapok::folders(), folders);
}

TEST_F(PamyatPapokTest, EmptyFolderOrTrackIsNotRemembered) {
    runTask(PamyatPapok::zapomnit("", "t"));
    runTask(PamyatPapok::zapomnit("/f", ""));
    EXPECT_TRUE(PamyatPapok::folders().isEmpty());
    // Looks at the file itself: a refused entry must not even cause an empty map to be saved.
    EXPECT_FALSE(reload()->containsKey(prefs::folderResumeV1.key()));
}

TEST_F(PamyatPapokTest, AnUnknownOrVanishedTrackResumesAtTheStart) {
    runTask(PamyatPapok::zapomnit("/f", "gone"));
    // Two reasons for the same 0: the remembered track is no longer in the list, and the folder
    // was never remembered.
    EXPECT_EQ(PamyatPapok::nomerDlyaProdolzheniya("/f", {"a", "b"}), 0);
    EXPECT_EQ(PamyatPapok::nomerDlyaProdolzheniya("/other", {"a", "b"}), 0);
}

TEST_F(PamyatPapokTest, AnUnreadableStoredMapIsEmptyAndOverwrittenByTheNextSave) {
    // The first text is not JSON; the second is valid JSON but a list where an object is needed.
    for (const char* stored : {"not json", "[1,2]"}) {
        // Kept here because each round overwrites the stored text, and TearDown sees only the
        // final one.
        testing_support::keepFuzzSeed("folder_memory", std::string(stored));
        ASSERT_TRUE(preferences_->setString(prefs::folderResumeV1.key(), stored));
        restart();
        runTask(PamyatPapok::prochitat());
        EXPECT_TRUE(PamyatPapok::folders().isEmpty());
    }
    runTask(PamyatPapok::zapomnit("/f", "t"));
    EXPECT_EQ(reload()->getString(prefs::folderResumeV1.key()), R"({"/f":"t"})");
}

TEST_F(PamyatPapokTest, ValuesThatAreNoTextAreTurnedIntoText) {
    ASSERT_TRUE(preferences_->setString(prefs::folderResumeV1.key(), R"({"/f":5})"));
    restart();
    runTask(PamyatPapok::prochitat());
    EXPECT_EQ(PamyatPapok::gdeOstanovilis("/f"), "5");
}

TEST_F(PamyatPapokTest, AStoredMapOfMoreThanTheLimitKeepsTheMostRecentFolders) {
    QString stored = QStringLiteral("{");
    // Writes 105 entries, /f0 to /f104, oldest first. Loading has to drop the first five, which
    // leaves /f5 at the front.
    for (int i = 0; i < PamyatPapok::kMaxFolders + 5; ++i)
        stored += (i == 0 ? QString() : QStringLiteral(",")) + QStringLiteral("\"/f%1\":\"t%1\"").arg(i);
    stored += QStringLiteral("}");
    ASSERT_TRUE(preferences_->setString(prefs::folderResumeV1.key(), stored));
    restart();
    runTask(PamyatPapok::prochitat());
    const QStringList folders = PamyatPapok::folders();
    ASSERT_EQ(folders.size(), PamyatPapok::kMaxFolders);
    EXPECT_EQ(folders.front(), QStringLiteral("/f5"));
    EXPECT_EQ(folders.back(), QStringLiteral("/f104"));
}

TEST_F(PamyatPapokTest, WithoutAStoreTheMapStillWorksForTheRun) {
    // Undoes the attachment made by SetUp, so the entry can live in memory only.
    PamyatPapok::attachStore({});
    runTask(PamyatPapok::zapomnit("/f", "t"));
    EXPECT_EQ(PamyatPapok::gdeOstanovilis("/f"), "t");
}

}  // namespace
}  // namespace torvelina::library
