// The user's EQ presets in the preferences: names, replacement without case, entries that do not
// decode, and saves that overlap.

#include "app/features/eq/data/user_eq_presets_store.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/eq/data/eq_preset_codec.h"

#include "eq_test_documents.h"
#include "platform/state/manual_clock.h"
#include "playback/task_probe.h"
#include "support/fuzz_seed.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::eq;
using eq::UserEqPresetsStore;
using testing_support::runTask;

// Each test gets its own folder, preferences file and manual clock, so no presets carry over from
// one test to another.
class UserEqPresetsStoreTest : public ::testing::Test {
protected:
    QStringList names(const QList<EqDocument>& list) const {
        QStringList out;
        for (const EqDocument& d : list) out << d.name();
        return out;
    }

    // A writer that stores the list 50 ms (of `clock`) after it is asked.
    UserEqPresetsStore::Writer slowWriter() {
        return [this](QString key, QString text) {
            // The inner coroutine captures nothing and takes all it needs as parameters, which are
            // kept in its frame. Captures would live in the temporary lambda, which is gone by the
            // time the delay ends. The clock is passed by reference and belongs to the fixture, so
            // it outlives the task.
            return [](ManualClock& c, std::shared_ptr<PreferencesStore> p, QString k,
                      QString t) -> QCoro::Task<Result<void>> {
                // The write stays pending until a test advances the clock, which is how saves are
                // made to overlap.
                co_await c.delay(50ms);
                p->setString(k, t);
                co_return Result<void>::success();
            }(clock, prefs, std::move(key), std::move(text));
        };
    }

    // Declared before the preferences, whose initializer asks it for a path.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::load(dir.filePath(QStringLiteral("p.json")));
    ManualClock clock;
    const EqDocument curve = eq_test::parametric({eq_test::node(QStringLiteral("fluid_1"), 500, 2)});
};

TEST_F(UserEqPresetsStoreTest, BuiltInAndSmartEqNamesAreReservedWithoutCase) {
    // Surrounding spaces are ignored as well as case.
    for (const char* name :
         {"Flat", " flat ", "ROCK", "r&b", "Bass & Treble", "torvelina eq", " TORVELINA EQ "})
        EXPECT_TRUE(UserEqPresetsStore::isBuiltinName(QString::fromUtf8(name))) << name;
    // The whole name has to match: "My flat" contains a reserved name and is still free, and so is
    // the empty name.
    for (const char* name : {"TORVELINA FLUID EQ", "Rocky", "", "My flat"})
        EXPECT_FALSE(UserEqPresetsStore::isBuiltinName(QString::fromUtf8(name))) << name;
}

TEST_F(UserEqPresetsStoreTest, ASaveReplacesTheSameNameInPlaceAndDeletesIgnoreCase) {
    UserEqPresetsStore store(prefs);
    ASSERT_TRUE(runTask(store.save(curve, QStringLiteral(" Evening "))).ok());
    ASSERT_TRUE(runTask(store.save(curve, QStringLiteral("Night"))).ok());
    const EqDocument louder = eq_test::parametric({eq_test::node(QStringLiteral("fluid_1"), 500, 5)});
    // "EVENING" matches the stored "Evening", takes over its first place and brings its own
    // spelling and curve. The id comes from the name in lower case, hence user_evening.
    const QList<EqDocument> saved = runTask(store.save(louder, QStringLiteral("EVENING"))).value();
    EXPECT_EQ(names(saved), (QStringList{QStringLiteral("EVENING"), QStringLiteral("Night")}));
    EXPECT_EQ(saved[0].presetId(), QStringLiteral("user_evening"));
    EXPECT_EQ(saved[0].parametricNodes(), louder.parametricNodes());
    // Saving under a reserved name is no error: the call succeeds and returns the list as it was.
    EXPECT_EQ(names(runTask(store.save(curve, QStringLiteral("flat"))).value()), names(saved))
        << "reserved: unchanged";
    EXPECT_EQ(names(runTask(store.remove(QStringLiteral("night"))).value()),
              QStringList{QStringLiteral("EVENING")});
    // The file is loaded into a new preferences store, so this checks what reached the disk and
    // not what the first one holds in memory.
    EXPECT_EQ(names(UserEqPresetsStore(PreferencesStore::load(prefs->filePath())).load()),
              QStringList{QStringLiteral("EVENING")});
}

TEST_F(UserEqPresetsStoreTest, EntriesThatDoNotDecodeAreSkippedButKept) {
    // One instant for both times: two readings, taken in either order, could put the update first.
    const auto now = utcNow();
    const QString good =
        EqPresetCodec::encode(EqStoredPreset(curve.copyWith({.presetId = QStringLiteral("user_a"),
                                                             .name = QStringLiteral("A")}),
                                             now, now))
            .value();
    // The good entry sits between two bad ones, so reading has to go on past the first failure.
    // Entries are JSON texts inside a JSON array, which makes the number 7 wrong by type and the
    // first one wrong by content.
    nlohmann::json list = nlohmann::json::array({"not a preset", good.toStdString(), 7});
    // Written past the presets store, straight under its key, to plant entries that its own save
    // would not make.
    prefs->setString(prefs::parametricEqUserPresetsV1.key(), QString::fromStdString(list.dump()));
    testing_support::keepFuzzSeed("user_eq_presets", list.dump());
    UserEqPresetsStore store(prefs);
    EXPECT_EQ(names(store.load()), QStringList{QStringLiteral("A")});
    ASSERT_TRUE(runTask(store.save(curve, QStringLiteral("B"))).ok());
    const auto stored =
        nlohmann::json::parse(prefs->getString(prefs::parametricEqUserPresetsV1.key())->toStdString());
    // Three old entries and one new would be four. Three are left because the number 7 is dropped,
    // while the unreadable text stays first.
    ASSERT_EQ(stored.size(), 3u) << "the text that did not decode stays for whoever wrote it";
    EXPECT_EQ(stored[0], "not a preset");

    // Valid JSON that is an object and not an array reads as no presets at all.
    prefs->setString(prefs::parametricEqUserPresetsV1.key(), QStringLiteral("{\"a\": 1}"));
    EXPECT_TRUE(store.load().isEmpty());
}

TEST_F(UserEqPresetsStoreTest, AFailedWriteIsTheSavesErrorAndTheListStaysAsItWas) {
    // Saved through a store with the default writer, since the refusing one below could not put it
    // there.
    ASSERT_TRUE(runTask(UserEqPresetsStore(prefs).save(curve, QStringLiteral("Kept"))).ok());
    UserEqPresetsStore refusing(prefs, [](QString, QString) -> QCoro::Task<Result<void>> {
        co_return Result<void>::failure("UserEqPresetsStore: the user presets could not be written");
    });
    const UserEqPresetsStore::Presets saved = runTask(refusing.save(curve, QStringLiteral("Lost")));
    EXPECT_EQ(saved.errorMessage(), "UserEqPresetsStore: the user presets could not be written");
    // The lower-case name still finds "Kept", so the deletion gets as far as the writer and
    // returns the same error.
    EXPECT_EQ(runTask(refusing.remove(QStringLiteral("kept"))).errorMessage(), saved.errorMessage());
    // The list is read after both refusals: "Lost" was not added and "Kept" was not removed.
    EXPECT_EQ(names(refusing.load()), QStringList{QStringLiteral("Kept")});
}

// With one store, the second save reads the list the first one wrote, however slow the write.
TEST_F(UserEqPresetsStoreTest, OverlappingSavesAndDeletionsRunOneAfterAnother) {
    UserEqPresetsStore store(prefs, slowWriter());
    // All four operations start before the first write has ended. In turn they leave A, then A and
    // B, then B, then B and C. If each read the list at its start, all would see it empty and the
    // later writes would overwrite the earlier ones.
    auto a = playback_testing::probe(store.save(curve, QStringLiteral("A")));
    auto b = playback_testing::probe(store.save(curve, QStringLiteral("B")));
    auto dropA = playback_testing::probe(store.remove(QStringLiteral("a")));
    auto c = playback_testing::probe(store.save(curve, QStringLiteral("C")));
    // One step for each queued operation, because the next 50 ms delay begins only when the write
    // before it is done.
    for (int i = 0; i < 4; ++i) clock.advance(50ms);
    ASSERT_TRUE(a->done && b->done && dropA->done && c->done);
    EXPECT_EQ(names(store.load()), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
}

// Two store objects over the same key share its queue: neither save reads a list the other is
// about to replace.
TEST_F(UserEqPresetsStoreTest, OverlappingSavesThroughTwoStoresBothLand) {
    UserEqPresetsStore desktop(prefs, slowWriter());
    UserEqPresetsStore studio(prefs, slowWriter());
    auto a = playback_testing::probe(desktop.save(curve, QStringLiteral("A")));
    // Without the shared queue this save would read the list before A is in it, and its write
    // would leave B alone.
    auto b = playback_testing::probe(studio.save(curve, QStringLiteral("B")));
    for (int i = 0; i < 2; ++i) clock.advance(50ms);
    ASSERT_TRUE(a->done && b->done);
    // A third store reads the result from the preferences, so neither writer's own view can hide a
    // lost entry.
    EXPECT_EQ(names(UserEqPresetsStore(prefs).load()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

}  // namespace
