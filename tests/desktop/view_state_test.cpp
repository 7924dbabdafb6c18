// The desktop's kept view state: the equalizer's visual mode and side panel, and the side pane's
// tab. Each is read from the preference file at creation, published before it is written, and
// an unchanged value writes nothing.

#include "app/core/storage/preference_keys.h"
#include "app/features/desktop/presentation/providers/side_pane_tab_provider.h"
#include "app/features/eq/presentation/providers/eq_view_providers.h"
#include "ui/ui_test_support.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace torvelina {
namespace {

// Runs the view-state providers in a container built over a temporary preference store and checks
// them from two sides: what the container shows to readers and listeners, and what prefs.reload()
// finds in the file afterwards. A value put in the store before open() plays the part of an
// earlier session, so seeding has to come first. open() also leaves its container in the fixture,
// where TearDown disposes of it.
class ViewStateTest : public ::testing::Test {
protected:
    std::shared_ptr<ProviderContainer> open() {
        container = prefs.container();
        return container;
    }
    void TearDown() override {
        // Null when a test never called open() or reset the pointer after disposing of the
        // container itself.
        if (container) container->dispose();
    }
    QString preferencesFile() const {
        return prefs.dir.filePath(QString::fromLatin1(PreferencesStore::kFileName));
    }

    testing::TempPreferences prefs;
    std::shared_ptr<ProviderContainer> container;
};

TEST_F(ViewStateTest, AStoredVisualModeOutsideTheRangeReadsAsFullAndTheNextCycleStoresEco) {
    // One value above the range and one below it, so both ends of the check are exercised.
    for (const std::int64_t stored : {3, -1}) {
        SCOPED_TRACE(stored);
        prefs.store->setInt(prefs::eqVisualMode.key(), stored);
        auto c = open();
        EXPECT_EQ(c->read(visualModeProvider), EqVisualMode::full);
        // The cycle starts from the mode shown, not the stored number: full goes to eco, and 1
        // replaces the 3 or -1 in the file.
        c->notifier(visualModeProvider).cycle();
        EXPECT_EQ(c->read(visualModeProvider), EqVisualMode::eco);
        EXPECT_EQ(prefs.reload()->getInt(prefs::eqVisualMode.key()), 1);
        // Disposed of by hand and cleared from the fixture, so the next round's container reads
        // its own stored value and TearDown does not dispose of this one again.
        c->dispose();
        container.reset();
    }
}

TEST_F(ViewStateTest, TheVisualModeCyclesThroughAllThreeAndIsReadBackAtTheNextStart) {
    auto c = open();
    std::vector<EqVisualMode> seen;
    auto watching = c->listen(visualModeProvider, [&](EqVisualMode mode) {
        seen.push_back(mode);
        // Published before it is written: the file still holds the previous mode.
        EXPECT_NE(prefs.reload()->getInt(prefs::eqVisualMode.key()), std::optional<std::int64_t>(int(mode)));
    });
    // Three steps lead back to the start. On the first one the file holds no mode yet, and an
    // absent value also differs from eco, so the listener's check holds there too. Listening does
    // not report the current mode, hence exactly three entries.
    for (int i = 0; i < 3; ++i) c->notifier(visualModeProvider).cycle();
    EXPECT_EQ(seen, (std::vector{EqVisualMode::eco, EqVisualMode::off, EqVisualMode::full}));
    c->notifier(visualModeProvider).set(EqVisualMode::off);
    // The static read takes a store directly, which stands in for the next start without a second
    // container.
    EXPECT_EQ(VisualModeNotifier::read(prefs.reload().get()), EqVisualMode::off);
}

TEST_F(ViewStateTest, SettingTheModeAlreadyShownWritesNothing) {
    auto c = open();
    c->notifier(visualModeProvider).set(EqVisualMode::full);
    // Fetching the notifier creates the panel's state; creation must not write the default back.
    c->notifier(eqSidePanelProvider);
    c->notifier(sidePaneTabProvider).select(SidePaneTab::library);
    EXPECT_FALSE(QFileInfo::exists(preferencesFile()));
    EXPECT_FALSE(prefs.store->getInt(prefs::eqVisualMode.key()).has_value());
    EXPECT_FALSE(prefs.store->getString(prefs::sidePaneTab.key()).has_value());
}

TEST_F(ViewStateTest, TheSidePanelIsShownUntilToggledAndTheToggleIsKept) {
    auto c = open();
    EXPECT_TRUE(c->read(eqSidePanelProvider));
    c->notifier(eqSidePanelProvider).toggle();
    EXPECT_FALSE(c->read(eqSidePanelProvider));
    // The lookup gives an optional, so comparing with false also proves that something was stored:
    // an absent value would not be equal.
    EXPECT_EQ(prefs.reload()->getBool(prefs::eqSidePanelVisible.key()), false);
    EXPECT_FALSE(EqSidePanelNotifier::read(prefs.reload().get()));
    c->notifier(eqSidePanelProvider).toggle();
    // Toggling back to the default stores true; it does not remove the key.
    EXPECT_EQ(prefs.reload()->getBool(prefs::eqSidePanelVisible.key()), true);
}

TEST_F(ViewStateTest, TheStoredTabWinsThenTheOlderLibraryFlagThenTheLibrary) {
    struct Case {
        // In both optional fields nullopt leaves the key unwritten, which is a different case from
        // a stored value.
        std::optional<QString> tab;
        std::optional<bool> showsLibrary;
        SidePaneTab expected;
    };
    // The first three rows give a valid name, which wins even over a contrary flag. The next three
    // leave the flag, or nothing, to decide. In the last three the name is unknown and counts as
    // absent: "path" without a flag ends at the library.
    const std::vector<Case> cases{
        {QStringLiteral("radio"), false, SidePaneTab::radio},
        {QStringLiteral("signal"), std::nullopt, SidePaneTab::signal},
        {QStringLiteral("library"), false, SidePaneTab::library},
        {std::nullopt, std::nullopt, SidePaneTab::library},
        {std::nullopt, true, SidePaneTab::library},
        {std::nullopt, false, SidePaneTab::signal},
        // Letter case counts: "Radio" is no tab's name, so the older flag decides.
        {QStringLiteral("Radio"), false, SidePaneTab::signal},
        {QStringLiteral("RADIO"), std::nullopt, SidePaneTab::library},
        {QStringLiteral("path"), std::nullopt, SidePaneTab::library},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab.value_or(QStringLiteral("<none>")).toStdString());
        // A new store for each row, so a key set by one row cannot leak into a row that needs it
        // absent.
        testing::TempPreferences fresh;
        if (c.tab) fresh.store->setString(prefs::sidePaneTab.key(), *c.tab);
        if (c.showsLibrary) fresh.store->setBool(prefs::sidePaneShowsLibrary.key(), *c.showsLibrary);
        auto opened = fresh.container();
        EXPECT_EQ(opened->read(sidePaneTabProvider), c.expected);
        opened->dispose();
    }
}

TEST_F(ViewStateTest, SelectingATabPublishesItThenWritesItsNameAndNeverTheOlderFlag) {
    // With the flag at false the pane starts on signal, so choosing radio is a real change.
    prefs.store->setBool(prefs::sidePaneShowsLibrary.key(), false);
    auto c = open();
    ASSERT_EQ(c->read(sidePaneTabProvider), SidePaneTab::signal);
    std::vector<SidePaneTab> seen;
    auto watching = c->listen(sidePaneTabProvider, [&](SidePaneTab tab) { seen.push_back(tab); });
    c->notifier(sidePaneTabProvider).select(SidePaneTab::radio);
    // The repeated choice must not publish again; seen keeps one entry.
    c->notifier(sidePaneTabProvider).select(SidePaneTab::radio);
    EXPECT_EQ(seen, std::vector{SidePaneTab::radio});
    const auto stored = prefs.reload();
    EXPECT_EQ(stored->getString(prefs::sidePaneTab.key()), QStringLiteral("radio"));
    EXPECT_EQ(stored->getBool(prefs::sidePaneShowsLibrary.key()), false);
}

TEST_F(ViewStateTest, WithoutAPreferenceStoreTheDefaultsApplyAndChangesStillShow) {
    // This container stays out of the fixture, so the test has to dispose of it itself.
    auto bare = std::make_shared<ProviderContainer>();
    EXPECT_EQ(bare->read(visualModeProvider), EqVisualMode::full);
    EXPECT_TRUE(bare->read(eqSidePanelProvider));
    EXPECT_EQ(bare->read(sidePaneTabProvider), SidePaneTab::library);
    bare->notifier(visualModeProvider).cycle();
    bare->notifier(sidePaneTabProvider).select(SidePaneTab::signal);
    EXPECT_EQ(bare->read(visualModeProvider), EqVisualMode::eco);
    EXPECT_EQ(bare->read(sidePaneTabProvider), SidePaneTab::signal);
    bare->dispose();
}

}  // namespace
}  // namespace torvelina
