// The smart EQ's providers as the settings screen meets them: following the active surface's name
// makes that surface's controller, which loads the stored documents (migrating and seeding them on
// a first run), and the active surface's switch reaches the engine.

#include "app/core/storage/preference_keys.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"

#include "eq/smart_eq/recording_smart_eq_engine.h"
#include "platform/state/provider_container.h"
#include "support/drain_events.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace torvelina;
using namespace torvelina::smart_eq;
using smart_eq_testing::RecordingSmartEqEngine;
using testing_support::drainEvents;
using testing_support::runTask;

// Follows one chain through a container in which only the preferences and the engine are replaced.
// Listening to the active name creates the graphic controller, its load turns the legacy preset
// name into both stored documents, and the result goes to the engine once events are drained.
// Toggling then sends a second document.
TEST(SmartEqProvidersTest, FollowingTheActiveNameLoadsTheSurfaceAndItsSwitchReachesTheEngine) {
    QTemporaryDir dir;
    auto prefs = PreferencesStore::load(dir.filePath(QStringLiteral("p.json")));
    prefs->setString(prefs::currentEqPreset.key(), QStringLiteral("Jazz"));
    auto engine = std::make_shared<RecordingSmartEqEngine>();
    ProviderContainer container({sharedPreferencesProvider.overrideWithValue(prefs),
                                 smartEqEngineProvider.overrideWithValue(std::shared_ptr<SmartEqEngine>(engine))});
    QStringList names;
    const Subscription following =
        container.listen(activeEqPresetNameProvider, [&](const QString& name) { names << name; });
    EXPECT_EQ(container.read(eqSurfaceProvider), EqSurface::simple) << "nothing stored: the graphic surface";
    drainEvents();
    EXPECT_TRUE(prefs->containsKey(prefs::parametricEqDocumentV1.key()));
    EXPECT_TRUE(prefs->containsKey(prefs::simpleEqDocumentV1.key()));
    EXPECT_EQ(container.read(activeEqPresetNameProvider), QStringLiteral("Jazz"));
    EXPECT_TRUE(names.isEmpty()) << "loaded before it was first read: the name never changes on the way";
    // Both documents are written, but only the active surface's one is submitted, hence a single
    // call.
    ASSERT_EQ(engine->documents.size(), 1);
    // The legacy switch was never stored, so the migrated document is off and the toggle below
    // turns it on.
    EXPECT_FALSE(container.read(activeEqEnabledProvider));

    ASSERT_TRUE(runTask(toggleActiveEq(container)).ok());
    EXPECT_TRUE(container.read(activeEqEnabledProvider));
    ASSERT_EQ(engine->documents.size(), 2);
    EXPECT_TRUE(engine->documents.last().document->enabled());
    // The mode shows which surface was toggled: a parametric document would not report graphic15.
    EXPECT_EQ(engine->documents.last().document->mode(), eq::EqMode::graphic15);
}

}  // namespace
