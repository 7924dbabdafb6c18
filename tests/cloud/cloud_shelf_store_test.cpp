// The cloud shelf's stored list: what each edit leaves in the preference, the bound on its length,
// damaged values set aside, failed writes reported, and overlapping edits.

#include "app/features/cloud/data/cloud_shelf_codec.h"
#include "app/features/cloud/data/cloud_shelf_store.h"
#include "app/features/cloud/presentation/providers/cloud_shelf_notifier.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace torvelina::cloud {
namespace {

using testing_support::runTask;

// Runs shelf edits against a PreferencesStore backed by a file in a temporary directory, so that
// the result of an edit can be compared with what a later load reads back. Tests seed the
// preference directly, through the codec or as raw text, then drive a CloudShelfStore or a
// CloudShelfNotifier on top of it and finish each coroutine with runTask. Some tests replace the
// store's write step with a function of their own, to count writes or to make them fail.
class CloudShelfStoreTest : public ::testing::Test {
protected:
    void SetUp() override { preferences = PreferencesStore::load(dir.filePath("prefs.json"), [] { return std::int64_t(0); }); }

    // Writes past the store, so seeding never adds to a write count. A failed ASSERT here leaves
    // only this helper, and the calling test carries on.
    void storeShelf(const QList<CloudShelfEntry>& entries) {
        ASSERT_TRUE(preferences->setString(CloudShelfStore::key(), CloudShelfCodec::encode(entries)));
    }
    QList<QString> urls(const QList<CloudShelfEntry>& entries) const {
        QList<QString> out;
        for (const auto& e : entries) out << e.url;
        return out;
    }
    // An absent value and an empty one both come back as an empty string.
    QString stored() const { return preferences->getString(CloudShelfStore::key()).value_or(QString()); }

    // Declared before the preferences so that it is destroyed after them, and the directory
    // outlives the fixture's hold on the file.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> preferences;
};

// Key and text are taken by value so that they live in the coroutine frame. The two pointers are
// not owned and must outlive the task. The text really is stored, because the test loads the shelf
// again afterwards.
QCoro::Task<Result<void>> countedShelfWrite(PreferencesStore* preferences, int* writes, QString key, QString text) {
    ++*writes;
    preferences->setString(key, text);
    co_return Result<void>::success();
}

CloudShelfEntry shelfEntry(const QString& name, const QString& url, std::int64_t at, std::int64_t count = 0) {
    return {name, url, at, count};
}

TEST_F(CloudShelfStoreTest, EditsLeaveTheExpectedShelf) {
    const QList<CloudShelfEntry> start{shelfEntry("B", "https://b", 20, 7), shelfEntry("A", "https://a", 10, 3)};
    struct Case {
        const char* what;
        std::function<QCoro::Task<Result<QList<CloudShelfEntry>>>(CloudShelfStore&)> edit;
        QList<CloudShelfEntry> expected;
        bool written;
    };
    // Saving a known url changes only its name: A keeps time 10 and count 3 although the save
    // passes 99 and 0. Renaming or remembering an unknown url skips the write, while removing one
    // writes the unchanged list.
    const std::vector<Case> cases{
        {"save new goes first", [](CloudShelfStore& s) { return s.save(shelfEntry("C", "https://c", 30)); },
         {shelfEntry("C", "https://c", 30), start[0], start[1]}, true},
        {"save existing renames in place",
         [](CloudShelfStore& s) { return s.save(shelfEntry("A2", "https://a", 99)); },
         {start[0], shelfEntry("A2", "https://a", 10, 3)}, true},
        {"rename", [](CloudShelfStore& s) { return s.rename("https://b", "B2"); },
         {shelfEntry("B2", "https://b", 20, 7), start[1]}, true},
        {"rename unknown", [](CloudShelfStore& s) { return s.rename("https://x", "X"); }, start, false},
        {"remember", [](CloudShelfStore& s) { return s.remember("https://a", 12); },
         {start[0], shelfEntry("A", "https://a", 10, 12)}, true},
        {"remember unknown", [](CloudShelfStore& s) { return s.remember("https://x", 5); }, start, false},
        {"remove", [](CloudShelfStore& s) { return s.remove("https://b"); }, {start[1]}, true},
        {"remove unknown still writes", [](CloudShelfStore& s) { return s.remove("https://x"); }, start, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the shelf, since the previous case's edit is still in the shared preferences.
        storeShelf(start);
        int writes = 0;
        CloudShelfStore store(preferences, [this, &writes](QString key, QString text) {
            return countedShelfWrite(preferences.get(), &writes, std::move(key), std::move(text));
        });
        const auto result = runTask(c.edit(store));
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value(), c.expected);
        EXPECT_EQ(store.load(), c.expected);
        EXPECT_EQ(writes, c.written ? 1 : 0);
    }
}

TEST_F(CloudShelfStoreTest, TheThousandAndFirstEntryDropsTheOldest) {
    QList<CloudShelfEntry> full;
    for (int i = 1000; i >= 1; --i) full << shelfEntry(QString::number(i), "https://f/" + QString::number(i), i);
    storeShelf(full);
    CloudShelfStore store(preferences);
    const auto result = runTask(store.save(shelfEntry("new", "https://new", 5000)));
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.value().size(), 1000);
    EXPECT_EQ(result.value().first().url, "https://new");
    EXPECT_EQ(result.value().last().url, "https://f/2");
    // No name or url here holds a space, so one could only come from the JSON layout; the stored
    // text must be compact.
    EXPECT_FALSE(stored().contains(' '));
}

TEST_F(CloudShelfStoreTest, ADamagedValueReadsAsEmptyAndIsKeptAsideAtTheNextSave) {
    struct Case {
        const char* what;
        std::function<void(PreferencesStore&)> put;
        QString kept;
    };
    const std::vector<Case> cases{
        {"not JSON", [](PreferencesStore& p) { p.setString(CloudShelfStore::key(), "[{\"url\": broken"); }, "[{\"url\": broken"},
        {"not an array", [](PreferencesStore& p) { p.setString(CloudShelfStore::key(), "{\"url\":\"x\"}"); }, "{\"url\":\"x\"}"},
        {"not a string", [](PreferencesStore& p) { p.setInt(CloudShelfStore::key(), 42); }, "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the value set aside by the previous case, which could otherwise hide a save that
        // kept nothing.
        preferences->remove(CloudShelfStore::brokenKey());
        c.put(*preferences);
        CloudShelfStore store(preferences);
        EXPECT_TRUE(store.load().isEmpty());
        const auto result = runTask(store.save(shelfEntry("A", "https://a", 1)));
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(urls(result.value()), QList<QString>{"https://a"});
        // The damaged value is kept unchanged as text, so even the integer 42 is found as "42".
        EXPECT_EQ(preferences->getString(CloudShelfStore::brokenKey()), std::optional<QString>(c.kept));
    }
}

TEST_F(CloudShelfStoreTest, ReadingDropsUnusableElementsAndFillsBlanks) {
    // The number and the element with a blank url are dropped, leaving two of four.
    ASSERT_TRUE(preferences->setString(
        CloudShelfStore::key(),
        R"([1,{"url":"  "},{"name":" ","url":" https://n ","addedAtMs":"x","lastSongCount":-4},)"
        R"({"name":" Named ","url":"https://m","addedAtMs":5,"lastSongCount":2.5}])"));
    const auto shelf = CloudShelfStore(preferences).load();
    ASSERT_EQ(shelf.size(), 2);
    // Named comes first although it is last in the JSON, as its time 5 is newer than 0. The
    // fractional count 2.5 reads as 0.
    EXPECT_EQ(shelf[0], shelfEntry("Named", "https://m", 5, 0));
    // The url is trimmed, but the blank name is filled with the untrimmed url. The text time and
    // the negative count both become 0.
    EXPECT_EQ(shelf[1], shelfEntry(" https://n ", "https://n", 0, 0));
}

TEST_F(CloudShelfStoreTest, OverlappingEditsBothLand) {
    auto store = std::make_shared<CloudShelfStore>(preferences);
    auto notifier = std::make_shared<CloudShelfNotifier>(store);
    // All three edits are created before any is awaited. QCoro tasks start at once, so a second
    // save working from a list read before the first landed would lose an entry.
    auto first = notifier->save("One", "https://one");
    auto second = notifier->save("Two", "https://two");
    auto count = notifier->remember("https://one", 9);
    ASSERT_TRUE(runTask(std::move(first)).ok());
    ASSERT_TRUE(runTask(std::move(second)).ok());
    ASSERT_TRUE(runTask(std::move(count)).ok());
    const auto shelf = store->load();
    ASSERT_EQ(shelf.size(), 2);
    EXPECT_EQ(notifier->state(), shelf);
    EXPECT_EQ(std::find_if(shelf.begin(), shelf.end(), [](auto& e) { return e.url == "https://one"; })->lastSongCount, 9);
}

TEST_F(CloudShelfStoreTest, AFailedWriteIsReportedAndTheShelfStays) {
    storeShelf({shelfEntry("A", "https://a", 1)});
    // Fails without touching the preferences, so the seeded entry must survive.
    auto store = std::make_shared<CloudShelfStore>(preferences, [](QString, QString) -> QCoro::Task<Result<void>> {
        co_return Result<void>::failure("disk full");
    });
    auto notifier = std::make_shared<CloudShelfNotifier>(store);
    // Removing an unknown url still writes, so the failure shows here too.
    const Result<void> removed = runTask(notifier->remove("https://nowhere"));
    EXPECT_FALSE(removed.ok());
    const Result<void> renamed = runTask(notifier->rename("https://a", "New"));
    EXPECT_FALSE(renamed.ok());
    EXPECT_EQ(notifier->state(), (QList<CloudShelfEntry>{shelfEntry("A", "https://a", 1)}));
    // A blank name and a count of 0 are no edits at all.
    EXPECT_TRUE(runTask(notifier->rename("https://a", "  ")).ok());
    // Success with a writer that always fails shows that no write was attempted.
    EXPECT_TRUE(runTask(notifier->remember("https://a", 0)).ok());
}

}  // namespace
}  // namespace torvelina::cloud
