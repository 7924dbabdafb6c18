// The smart EQ's stored state: the legacy equalizer's settings, the migrated and seeded
// documents, what happens to a document that no longer reads, the start surface, favourites and
// the studio's visual mode.

#include "app/core/localization/l10n.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/eq/domain/eq_builtin_presets.h"
#include "app/features/eq/domain/eq_frequency_sets.h"
#include "app/features/smart_eq/data/eq_repository_impl.h"
#include "app/features/smart_eq/data/eq_surface_preference.h"
#include "app/features/smart_eq/data/parametric_eq_store.h"
#include "app/features/smart_eq/data/simple_eq_store.h"
#include "app/features/smart_eq/data/stored_eq_document.h"
#include "app/features/smart_eq/presentation/providers/eq_visual_mode_controller.h"
#include "app/features/smart_eq/presentation/providers/favorite_presets_controller.h"

#include "eq/eq_test_documents.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

namespace {

using namespace torvelina;
using namespace torvelina::smart_eq;
using eq::EqDocument;

// Puts raw values into a preferences file, runs a store, reader or controller over it, and checks
// both the returned value and the keys left behind. The legacy settings feed the parametric
// document, and that document in turn feeds the graphic one and the choice of start surface, so
// many tests set an early link and look at a later one. Values that cannot be used lead to a
// default, a derived value or a fresh document.
class SmartEqStoresTest : public ::testing::Test {
protected:
    QStringList keysBeginning(const char* prefix) const {
        QStringList found;
        for (const QString& key : prefs->keys())
            if (key.startsWith(QString::fromLatin1(prefix))) found << key;
        return found;
    }
    // An empty read and a failed one both become nullopt, so this helper cannot tell a missing
    // document from an unreadable one.
    std::optional<EqDocument> stored(const PreferenceKey& key) const {
        const auto read = readStoredEqDocument(*prefs, key.key());
        if (!read || !*read) return std::nullopt;
        return read->value();
    }

    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::load(dir.filePath(QStringLiteral("p.json")));
};

// --- the legacy reader

TEST_F(SmartEqStoresTest, LegacyPresetNamesMatchExactlyAndAbsentMeansNone) {
    EqRepositoryImpl legacy(prefs);
    EXPECT_FALSE(legacy.isEnabled());
    EXPECT_FALSE(legacy.getCurrentPreset());
    const QList<eq::EqPreset> all = legacy.getAllPresets();
    ASSERT_EQ(all.size(), 37);
    EXPECT_FALSE(all.first().genre);
    EXPECT_TRUE(all.last().isCustom);
    prefs->setString(prefs::currentEqPreset.key(), QStringLiteral("Rock"));
    // The same reader object sees the new value, because the key is looked up on each call and not
    // kept from construction.
    ASSERT_TRUE(legacy.getCurrentPreset());
    EXPECT_EQ(legacy.getCurrentPreset()->genre, eq::Genre::rock);
    prefs->setString(prefs::currentEqPreset.key(), QStringLiteral("rock"));
    EXPECT_FALSE(legacy.getCurrentPreset());
}

TEST_F(SmartEqStoresTest, LegacyCustomCurvesOfEachBandSetReachTheTenStandardBands) {
    QStringList warnings;
    EqRepositoryImpl legacy(prefs, [&](const QString& w) { warnings << w; });
    for (const int count : {31, 24, 10}) {
        const QList<int> set = *EqRepositoryImpl::legacyBandSet(count);
        QStringList parts;
        // (f % 7) - 3 stays between -3 and 3, so the 7 given to 63 Hz can be mistaken for no other
        // band.
        for (const int f : set) parts << QString::number(f == 63 ? 7 : (f % 7) - 3);
        prefs->setString(prefs::customEqBands.key(), parts.join(QLatin1Char(',')));
        const eq::EqPreset custom = legacy.loadCustomPreset();
        ASSERT_EQ(custom.bands.size(), 10u) << count;
        for (const int f : eq::kStandardBandsHz) {
            // The 31-band set has 63 Hz where the standard bands have 64, so there 64 must come
            // out as 7. With 24 or 10 bands it comes from 64 itself: 64 % 7 - 3 = -2.
            const int source = (count == 31 && f == 64) ? 63 : f;
            EXPECT_EQ(custom.bands.at(f), source == 63 ? 7 : (source % 7) - 3) << count << " at " << f;
        }
    }
    // Eleven values fit none of the known band sets, so the curve is flat.
    prefs->setString(prefs::customEqBands.key(), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11"));
    EXPECT_EQ(legacy.loadCustomPreset().bands.at(1000), 0.0);
    EXPECT_TRUE(warnings.isEmpty()) << "an unknown band count is not logged";
    // The count is right but one entry is not a number. The whole curve is dropped, which shows at
    // 32 Hz: its own value 1 was readable and still gives 0.
    prefs->setString(prefs::customEqBands.key(), QStringLiteral("1,2,x,4,5,6,7,8,9,10"));
    EXPECT_EQ(legacy.loadCustomPreset().bands.at(32), 0.0);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QString::fromUtf8(EqRepositoryImpl::kCustomLoadWarning)));
}

// --- the document stores

TEST_F(SmartEqStoresTest, TheFirstStartWritesBothDocuments) {
    // The graphic store receives its source as a function. Calling it runs loadOrMigrate(), which
    // writes the parametric document, so this one expression leaves both keys filled.
    const EqDocument graphic =
        SimpleEqStore(prefs).loadOrSeedFrom([this] { return ParametricEqStore(prefs).loadOrMigrate(); });
    const std::optional<EqDocument> parametric = stored(prefs::parametricEqDocumentV1);
    ASSERT_TRUE(parametric);
    EXPECT_EQ(parametric->mode(), eq::EqMode::parametric24);
    EXPECT_EQ(parametric->name(), QStringLiteral("TORVELINA EQ"));
    EXPECT_EQ(parametric->presetId(), QStringLiteral("torvelina_android_parametric_v1"));
    EXPECT_FALSE(parametric->enabled());
    EXPECT_TRUE(parametric->parametricNodes().isEmpty());
    // The parametric source is empty and switched off, so seeding from it gives the plain default
    // document.
    EXPECT_EQ(graphic, SimpleEqStore::defaultDocument());
    EXPECT_EQ(stored(prefs::simpleEqDocumentV1), graphic);
}

TEST_F(SmartEqStoresTest, ALegacyGenreMigratesIntoBothDocuments) {
    prefs->setBool(prefs::eqEnabled.key(), true);
    prefs->setString(prefs::currentEqPreset.key(), QStringLiteral("Rock"));
    const EqDocument graphic =
        SimpleEqStore(prefs).loadOrSeedFrom([this] { return ParametricEqStore(prefs).loadOrMigrate(); });
    const EqDocument parametric = *stored(prefs::parametricEqDocumentV1);
    EXPECT_EQ(parametric.name(), QStringLiteral("Rock"));
    EXPECT_TRUE(parametric.enabled());
    // The name alone was stored, so the nodes are taken from the built-in preset of that genre.
    EXPECT_EQ(parametric.parametricNodes(), eq::EqBuiltinPresets::fromGenre(eq::Genre::rock).parametricNodes());
    EXPECT_EQ(graphic.name(), QStringLiteral("Rock"));
    EXPECT_TRUE(graphic.enabled());
    ASSERT_EQ(graphic.graphicPoints().size(), 15);
    EXPECT_GT(graphic.graphicPoints()[0].gainDb, 0.5) << "the fitted Rock curve lifts the lows";
    EXPECT_EQ(ParametricEqStore(prefs).loadOrMigrate(), parametric) << "later starts read, not migrate";
}

TEST_F(SmartEqStoresTest, ALegacyCustomCurveBecomesMigratedNodesAndANaNBandIsFlat) {
    // The custom preset is recognised by its localised name, so the text is taken from the current
    // language; a fixed literal would fail in another one.
    prefs->setString(prefs::currentEqPreset.key(), L10n::current().eqPresetCustom());
    prefs->setString(prefs::customEqBands.key(), QStringLiteral("1,2,3,4,NaN,6,7,8,9,30"));
    const EqDocument parametric = ParametricEqStore(prefs).loadOrMigrate();
    const QList<eq::EqParametricNode>& nodes = parametric.parametricNodes();
    // The band that is not a number keeps its place as a flat node, so there are still ten.
    ASSERT_EQ(nodes.size(), 10);
    EXPECT_EQ(nodes[0].id, QStringLiteral("fluid_migrated_0"));
    EXPECT_EQ(nodes[0].frequencyHz, 32.0);
    EXPECT_EQ(nodes[0].quality, 0.95);
    EXPECT_EQ(nodes[4].gainDb, 0.0) << "a gain that is not a number is flat, not +24 dB";
    // 30 is limited to 24, a wider range than the 12 dB that edits in the controllers allow.
    EXPECT_EQ(nodes[9].gainDb, 24.0);
    EXPECT_EQ(parametric.name(), L10n::current().eqPresetCustom());
}

TEST_F(SmartEqStoresTest, ABrokenDocumentIsSetAsideBeforeAFreshOneIsWritten) {
    prefs->setString(prefs::parametricEqDocumentV1.key(), QStringLiteral("{broken"));
    prefs->setString(prefs::simpleEqDocumentV1.key(), QStringLiteral("also broken"));
    (void)SimpleEqStore(prefs).loadOrSeedFrom([this] { return ParametricEqStore(prefs).loadOrMigrate(); });
    EXPECT_TRUE(stored(prefs::parametricEqDocumentV1));
    EXPECT_TRUE(stored(prefs::simpleEqDocumentV1));
    const QStringList aside = keysBeginning(prefs::eqDocumentSetAsidePrefix.name);
    ASSERT_EQ(aside.size(), 2);
    QStringList texts;
    for (const QString& key : aside) texts << *prefs->getString(key);
    // Sorting the texts makes the check independent of the key order; a letter sorts before the
    // opening brace.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("also broken"), QStringLiteral("{broken")}));
}

TEST_F(SmartEqStoresTest, AGraphicKeyHoldingAnotherFamilyIsReseeded) {
    // The stored text is a valid document, only of the parametric family, so reading succeeds and
    // it is the mode that makes the store seed a new one.
    ASSERT_TRUE(writeStoredEqDocument(*prefs, prefs::simpleEqDocumentV1.key(), eq_test::parametric({})).ok());
    const EqDocument graphic = SimpleEqStore(prefs).loadOrSeedFrom([] { return eq_test::parametric({}); });
    EXPECT_EQ(graphic.mode(), eq::EqMode::graphic15);
}

// --- the start surface

TEST_F(SmartEqStoresTest, TheStartSurfaceFollowsTheStoredNameOrTheParametricDocument) {
    EXPECT_EQ(readStoredEqSurface(*prefs), EqSurface::simple);
    // A failed ASSERT inside this lambda leaves only the lambda, not the test, and needs its
    // return type to be void.
    const auto storeParametric = [&](QList<eq::EqParametricNode> nodes, bool enabled) {
        ASSERT_TRUE(ParametricEqStore(prefs)
                        .save(eq_test::parametric(std::move(nodes)).copyWith({.enabled = enabled}))
                        .ok());
    };
    // Either sign of use is enough to start on the parametric surface: nodes in a document that is
    // off, or an empty document that is on. With neither, the graphic surface is chosen.
    storeParametric({eq_test::node(QStringLiteral("fluid_1"), 500, 2)}, false);
    EXPECT_EQ(readStoredEqSurface(*prefs), EqSurface::parametric);
    storeParametric({}, true);
    EXPECT_EQ(readStoredEqSurface(*prefs), EqSurface::parametric);
    storeParametric({}, false);
    EXPECT_EQ(readStoredEqSurface(*prefs), EqSurface::simple);
    prefs->setString(prefs::eqSurfaceV1.key(), QStringLiteral("graphic"));
    EXPECT_EQ(readStoredEqSurface(*prefs), EqSurface::simple) << "not a surface name: derived";
    // A valid name wins over the document, which is still empty and off and would give the graphic
    // surface by itself.
    prefs->setString(prefs::eqSurfaceV1.key(), QStringLiteral("parametric"));
    EXPECT_EQ(readStoredEqSurface(*prefs), EqSurface::parametric);
}

// --- favourites and the visual mode

TEST_F(SmartEqStoresTest, FavouritesToggleAndAreStoredSorted) {
    FavoritePresetsController favourites(prefs);
    EXPECT_TRUE(favourites.state().empty());
    favourites.toggle(QStringLiteral("builtin_rock"));
    favourites.toggle(QStringLiteral("builtin_jazz"));
    favourites.toggle(QStringLiteral("user_x"));
    // The second toggle removes the name again, so user_x is missing from the stored list.
    favourites.toggle(QStringLiteral("user_x"));
    EXPECT_EQ(prefs->getStringList(prefs::parametricEqFavoritePresetsV1.key()),
              (QStringList{QStringLiteral("builtin_jazz"), QStringLiteral("builtin_rock")}));
    EXPECT_EQ(FavoritePresetsController(prefs).state(), favourites.state());
}

TEST_F(SmartEqStoresTest, TheVisualModeReadsOutOfRangeAsFullAndCyclesThroughEachIndex) {
    // 3 lies just past the last index and -1 before the first; both read as full.
    const std::pair<std::int64_t, EqVisualMode> stored[] = {
        {1, EqVisualMode::eco}, {2, EqVisualMode::off}, {3, EqVisualMode::full}, {-1, EqVisualMode::full}};
    for (const auto& [index, mode] : stored) {
        prefs->setInt(prefs::parametricEqVisualModeV1.key(), index);
        EXPECT_EQ(EqVisualModeController(prefs).state(), mode) << index;
    }
    prefs->remove(prefs::parametricEqVisualModeV1.key());
    EqVisualModeController controller(prefs);
    EXPECT_EQ(controller.state(), EqVisualMode::full);
    QList<std::int64_t> written;
    EqVisualMode published = controller.state();
    // The listener runs before the store is written, so it must still find the previous index
    // there, or no value at all on the first cycle.
    const auto subscription = controller.listen([&](EqVisualMode mode) {
        published = mode;
        EXPECT_NE(prefs->getInt(prefs::parametricEqVisualModeV1.key()), eqVisualModeIndex(mode))
            << "published before it is written";
    });
    for (int i = 0; i < 3; ++i) {
        controller.cycle();
        written << *prefs->getInt(prefs::parametricEqVisualModeV1.key());
    }
    // Starting from full, the cycle goes to eco, off and back to full, and the return to full is
    // written as 0 rather than by removing the key.
    EXPECT_EQ(written, (QList<std::int64_t>{1, 2, 0}));
    EXPECT_EQ(published, EqVisualMode::full);
    EXPECT_FALSE(prefs->containsKey(prefs::eqVisualMode.key())) << "the desktop page's mode is its own";
}

}  // namespace
