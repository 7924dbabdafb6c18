// The desktop's kept view state: the equalizer's visual mode and side panel, and the side pane's
// tab. Each is read from the preference file at creation, published before it is written, and
// an unchanged value writes nothing.

#include "app/core/storage/preference_keys.h"
#include "app/features/windows/presentation/providers/windows_eq_view_providers.h"
#include "app/features/windows/presentation/providers/windows_side_pane_tab_provider.h"
#include "ui/ui_test_support.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace torvelina {
namespace {

class WindowsViewStateTest : public ::testing::Test {
protected:
    std::shared_ptr<ProviderContainer> open() {
        container = prefs.container();
        return container;
    }
    void TearDown() override {
        if (container) container->dispose();
    }
    QString preferencesFile() const {
        return prefs.dir.filePath(QString::fromLatin1(PreferencesStore::kFileName));
    }

    testing::TempPreferences prefs;
    std::shared_ptr<ProviderContainer> container;
};

TEST_F(WindowsViewStateTest, AStoredVisualModeOutsideTheRangeReadsAsFullAndTheNextCycleStoresEco) {
    for (const std::int64_t stored : {3, -1}) {
        SCOPED_TRACE(stored);
        prefs.store->setInt(prefs::windowsEqVisualMode.key(), stored);
        auto c = open();
        EXPECT_EQ(c->read(windowsVisualModeProvider), EqVisualMode::full);
        c->notifier(windowsVisualModeProvider).cycle();
        EXPECT_EQ(c->read(windowsVisualModeProvider), EqVisualMode::eco);
        EXPECT_EQ(prefs.reload()->getInt(prefs::windowsEqVisualMode.key()), 1);
        c->dispose();
        container.reset();
    }
}

TEST_F(WindowsViewStateTest, TheVisualModeCyclesThroughAllThreeAndIsReadBackAtTheNextStart) {
    auto c = open();
    std::vector<EqVisualMode> seen;
    auto watching = c->listen(windowsVisualModeProvider, [&](EqVisualMode mode) {
        seen.push_back(mode);
        // Published before it is written: the file still holds the previous mode.
        EXPECT_NE(prefs.reload()->getInt(prefs::windowsEqVisualMode.key()),
                  std::optional<std::int64_t>(int(mode)));
    });
    for (int i = 0; i < 3; ++i) c->notifier(windowsVisualModeProvider).cycle();
    EXPECT_EQ(seen, (std::vector{EqVisualMode::eco, EqVisualMode::off, EqVisualMode::full}));
    c->notifier(windowsVisualModeProvider).set(EqVisualMode::off);
    EXPECT_EQ(WindowsVisualModeNotifier::read(prefs.reload().get()), EqVisualMode::off);
}

TEST_F(WindowsViewStateTest, SettingTheModeAlreadyShownWritesNothing) {
    auto c = open();
    c->notifier(windowsVisualModeProvider).set(EqVisualMode::full);
    c->notifier(windowsEqSidePanelProvider);
    c->notifier(windowsSidePaneTabProvider).select(WindowsSidePaneTab::library);
    EXPECT_FALSE(QFileInfo::exists(preferencesFile()));
    EXPECT_FALSE(prefs.store->getInt(prefs::windowsEqVisualMode.key()).has_value());
    EXPECT_FALSE(prefs.store->getString(prefs::windowsSidePaneTab.key()).has_value());
}

TEST_F(WindowsViewStateTest, TheSidePanelIsShownUntilToggledAndTheToggleIsKept) {
    auto c = open();
    EXPECT_TRUE(c->read(windowsEqSidePanelProvider));
    c->notifier(windowsEqSidePanelProvider).toggle();
    EXPECT_FALSE(c->read(windowsEqSidePanelProvider));
    EXPECT_EQ(prefs.reload()->getBool(prefs::windowsEqSidePanelVisible.key()), false);
    EXPECT_FALSE(WindowsEqSidePanelNotifier::read(prefs.reload().get()));
    c->notifier(windowsEqSidePanelProvider).toggle();
    EXPECT_EQ(prefs.reload()->getBool(prefs::windowsEqSidePanelVisible.key()), true);
}

TEST_F(WindowsViewStateTest, TheStoredTabWinsThenTheOlderLibraryFlagThenTheLibrary) {
    struct Case {
        std::optional<QString> tab;
        std::optional<bool> showsLibrary;
        WindowsSidePaneTab expected;
    };
    const std::vector<Case> cases{
        {QStringLiteral("radio"), false, WindowsSidePaneTab::radio},
        {QStringLiteral("signal"), std::nullopt, WindowsSidePaneTab::signal},
        {QStringLiteral("library"), false, WindowsSidePaneTab::library},
        {std::nullopt, std::nullopt, WindowsSidePaneTab::library},
        {std::nullopt, true, WindowsSidePaneTab::library},
        {std::nullopt, false, WindowsSidePaneTab::signal},
        // Letter case counts: "Radio" is no tab's name, so the older flag decides.
        {QStringLiteral("Radio"), false, WindowsSidePaneTab::signal},
        {QStringLiteral("RADIO"), std::nullopt, WindowsSidePaneTab::library},
        {QStringLiteral("path"), std::nullopt, WindowsSidePaneTab::library},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab.value_or(QStringLiteral("<none>")).toStdString());
        testing::TempPreferences fresh;
        if (c.tab) fresh.store->setString(prefs::windowsSidePaneTab.key(), *c.tab);
        if (c.showsLibrary) fresh.store->setBool(prefs::windowsSidePaneShowsLibrary.key(), *c.showsLibrary);
        auto opened = fresh.container();
        EXPECT_EQ(opened->read(windowsSidePaneTabProvider), c.expected);
        opened->dispose();
    }
}

TEST_F(WindowsViewStateTest, SelectingATabPublishesItThenWritesItsNameAndNeverTheOlderFlag) {
    prefs.store->setBool(prefs::windowsSidePaneShowsLibrary.key(), false);
    auto c = open();
    ASSERT_EQ(c->read(windowsSidePaneTabProvider), WindowsSidePaneTab::signal);
    std::vector<WindowsSidePaneTab> seen;
    auto watching =
        c->listen(windowsSidePaneTabProvider, [&](WindowsSidePaneTab tab) { seen.push_back(tab); });
    c->notifier(windowsSidePaneTabProvider).select(WindowsSidePaneTab::radio);
    c->notifier(windowsSidePaneTabProvider).select(WindowsSidePaneTab::radio);
    EXPECT_EQ(seen, std::vector{WindowsSidePaneTab::radio});
    const auto stored = prefs.reload();
    EXPECT_EQ(stored->getString(prefs::windowsSidePaneTab.key()), QStringLiteral("radio"));
    EXPECT_EQ(stored->getBool(prefs::windowsSidePaneShowsLibrary.key()), false);
}

TEST_F(WindowsViewStateTest, WithoutAPreferenceStoreTheDefaultsApplyAndChangesStillShow) {
    auto bare = std::make_shared<ProviderContainer>();
    EXPECT_EQ(bare->read(windowsVisualModeProvider), EqVisualMode::full);
    EXPECT_TRUE(bare->read(windowsEqSidePanelProvider));
    EXPECT_EQ(bare->read(windowsSidePaneTabProvider), WindowsSidePaneTab::library);
    bare->notifier(windowsVisualModeProvider).cycle();
    bare->notifier(windowsSidePaneTabProvider).select(WindowsSidePaneTab::signal);
    EXPECT_EQ(bare->read(windowsVisualModeProvider), EqVisualMode::eco);
    EXPECT_EQ(bare->read(windowsSidePaneTabProvider), WindowsSidePaneTab::signal);
    bare->dispose();
}

}  // namespace
}  // namespace torvelina
