// The settings' stored values: a yes/no switch publishes and then writes, a default-on switch's
// first toggle stores false, nothing is written without a store; the page to open on and the last
// page visited; the channel inversion handed to the player; the folder-cover choice handed to the
// library; the loudness gain kept within 0..6 dB; the remembered open sections.

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preferences_store.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/eq/presentation/providers/eq_saved_settings.h"
#include "app/features/library/data/folder_art_first.h"
#include "app/features/settings/presentation/providers/folder_art_notifier.h"
#include "app/features/settings/presentation/providers/phase_invert_notifier.h"
#include "app/features/settings/presentation/providers/settings_switch_providers.h"
#include "app/features/settings/presentation/providers/startup_section_notifier.h"
#include "app/features/settings/presentation/widgets/sections_layout.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace torvelina {
namespace {

using testing_support::runTask;

// Tests start with an empty preferences file in a temporary directory, change settings through
// notifiers working on `store`, and check both what is published and what is kept. Some put a
// value into the store first, to show how stored, missing or odd values are read. State lasts for
// one test, as gtest builds the fixture anew; the exception is the library's folder-cover flag,
// which belongs to the process and is put back by the test that sets it.
class SettingsSwitches : public ::testing::Test {
protected:
    // Loads the same path into a second store, so a value found there has gone through the file; a
    // look at `store` itself would prove only what is in memory.
    std::shared_ptr<PreferencesStore> reload() const {
        return PreferencesStore::load(dir.filePath(QString::fromLatin1(PreferencesStore::kFileName)));
    }
    // Must stay above `store`: members are initialised in order of declaration, and the
    // initialiser of `store` calls reload(), which takes its path from here.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> store = reload();
};

TEST_F(SettingsSwitches, ADefaultOnSwitchReadsTrueAndItsFirstToggleStoresFalse) {
    ProviderContainer container({sharedPreferencesProvider.overrideWithValue(store)});
    EXPECT_TRUE(container.read(resumeAfterCallProvider));
    // Reading leaves the key absent, so the true above is the default and not a stored value.
    EXPECT_FALSE(store->containsKey(prefs::resumeAfterCall.key()));
    std::vector<bool> heard;
    Subscription listening = container.listen(resumeAfterCallProvider, [&](bool on) {
        heard.push_back(on);
        // Published before it is written.
        EXPECT_FALSE(store->containsKey(prefs::resumeAfterCall.key()));
    });
    container.notifier(resumeAfterCallProvider).toggle();
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(reload()->getBool(prefs::resumeAfterCall.key()), false);
}

TEST_F(SettingsSwitches, EverySwitchReadsItsOwnKeyAndDefault) {
    const struct {
        const NotifierProvider<PreferenceSwitchNotifier>* provider;
        const PreferenceKey* key;
        bool whenAbsent;
    } cases[] = {
        {&playOnLaunchProvider, &prefs::playOnLaunch, false},
        {&quietDrivingProvider, &prefs::quietDriving, false},
        {&volumeSliderOnPlayerProvider, &prefs::volumeSliderOnPlayer, true},
        {&wavesOnSeekBarProvider, &prefs::wavesOnSeekBar, true},
        {&coverBlurOffProvider, &prefs::coverBlurOff, false},
        {&showRemainingTimeProvider, &prefs::showRemainingTime, false},
        {&playWhenDacProvider, &prefs::playWhenDacAppears, false},
        {&resumeAfterCallProvider, &prefs::resumeAfterCall, true},
        {&ignoreHeadsetPlayProvider, &prefs::ignoreHeadsetPlay, true},
        {&autoDirectOnDacProvider, &prefs::autoDirectOnDac, true},
        {&playWhenHeadphonesProvider, &prefs::playWhenHeadphonesAppear, false},
        {&volumeKeysSwitchTracksProvider, &prefs::volumeKeysSwitchTracks, false},
    };
    ProviderContainer container({sharedPreferencesProvider.overrideWithValue(store)});
    // The switches share one store, so a provider wired to another row's key is caught: its own
    // key would stay unwritten, and the check after toggle() would fail.
    for (const auto& c : cases) {
        EXPECT_EQ(container.read(*c.provider), c.whenAbsent) << c.key->name;
        container.notifier(*c.provider).toggle();
        EXPECT_EQ(store->getBool(c.key->key()), !c.whenAbsent) << c.key->name;
    }
    // A stored value wins over the default.
    ProviderContainer later({sharedPreferencesProvider.overrideWithValue(reload())});
    for (const auto& c : cases) EXPECT_EQ(later.read(*c.provider), !c.whenAbsent) << c.key->name;
}

TEST_F(SettingsSwitches, WithoutAStoreTheDefaultsApplyAndNothingIsWritten) {
    // Without an override the provider supplies no store; a toggle still changes the value held by
    // the container.
    ProviderContainer container;
    EXPECT_TRUE(container.read(wavesOnSeekBarProvider));
    container.notifier(wavesOnSeekBarProvider).toggle();
    EXPECT_FALSE(container.read(wavesOnSeekBarProvider));
    EXPECT_EQ(container.read(startupSectionProvider), StartupSection::library);
    container.notifier(startupSectionProvider).set(StartupSection::radio);
    EXPECT_EQ(container.read(startupSectionProvider), StartupSection::radio);
    EXPECT_EQ(container.notifier(startupSectionProvider).lastVisitedIndex(), 0);
}

TEST_F(SettingsSwitches, TheStartPageIsStoredByIdAndTheLastVisitedPageByIndex) {
    // Not a known id: the one for this page is "sound", as the check further down shows. The page
    // falls back to library, yet chosen() is true, because it goes by the key being there and not
    // by its value being understood.
    store->setString(prefs::startupSectionV1.key(), QStringLiteral("followSound"));
    {
        StartupSectionNotifier notifier(store);
        EXPECT_EQ(notifier.state(), StartupSection::library);
        EXPECT_TRUE(notifier.chosen());
    }
    store->remove(prefs::startupSectionV1.key());
    StartupSectionNotifier notifier(store);
    EXPECT_FALSE(notifier.chosen());
    notifier.set(StartupSection::followSound);
    EXPECT_EQ(reload()->getString(prefs::startupSectionV1.key()), QStringLiteral("sound"));
    notifier.rememberVisited(5);
    EXPECT_EQ(reload()->getInt(prefs::startupLastIndexV1.key()), 5);
    EXPECT_EQ(StartupSectionNotifier(reload()).lastVisitedIndex(), 5);
    EXPECT_EQ(StartupSectionNotifier(reload()).state(), StartupSection::followSound);
    // Put straight into the store, past the notifier. A copy kept from rememberVisited(5) would
    // still give 5; the 0 shows that the index is read when asked for and that a negative one
    // becomes 0.
    store->setInt(prefs::startupLastIndexV1.key(), -4);
    EXPECT_EQ(notifier.lastVisitedIndex(), 0);
}

TEST_F(SettingsSwitches, InvertingOneChannelHandsBothToThePlayer) {
    store->setBool(prefs::playerPhaseInvertRight.key(), true);
    std::vector<std::pair<bool, bool>> applied;
    // The fake player notes the pair and ends at once. The notifier is given a bare pointer, so
    // the fixture's store has to outlive it.
    auto notifier =
        std::make_shared<PhaseInvertNotifier>(store.get(), [&](bool left, bool right) -> QCoro::Task<> {
            applied.emplace_back(left, right);
            co_return;
        });
    EXPECT_EQ(notifier->state(), (PhaseInvertState{false, true}));
    runTask(notifier->setLeft(true));
    EXPECT_EQ(notifier->state(), (PhaseInvertState{true, true}));
    runTask(notifier->setRight(false));
    // The player takes the pair whole, so changing one side must send the other as it is. In the
    // second call left is still true though it was never stored: it comes from the notifier's own
    // state.
    EXPECT_EQ(applied, (std::vector<std::pair<bool, bool>>{{true, true}, {true, false}}));
    // The player stores them; the notifier writes nothing of its own.
    EXPECT_FALSE(reload()->containsKey(prefs::playerPhaseInvertLeft.key()));
}

TEST_F(SettingsSwitches, FolderCoversFirstSetsTheLibrarysFlagStoresAndRereadsTheLibrary) {
    // Known start for a flag shared by the process; an earlier test may have left it on.
    library::setFolderArtFirst(false);
    int refreshes = 0;
    auto notifier = std::make_shared<FolderArtNotifier>(store, [&]() -> QCoro::Task<> {
        // The library reads the new flag when it is read anew.
        EXPECT_TRUE(library::folderArtFirst());
        ++refreshes;
        co_return;
    });
    EXPECT_FALSE(notifier->state());
    runTask(notifier->set(true));
    EXPECT_TRUE(notifier->state());
    // Also proves that the check inside the callback ran.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(reload()->getBool(prefs::libraryFolderArtFirst.key()), true);
    auto later = std::make_shared<FolderArtNotifier>(reload(), nullptr);
    EXPECT_TRUE(later->state());
    library::setFolderArtFirst(false);
}

TEST_F(SettingsSwitches, TheLoudnessGainIsKeptWithinZeroToSixDecibels) {
    const struct {
        std::optional<std::int64_t> stored;
        std::int64_t read;
    } cases[] = {{std::nullopt, 300}, {900, 600}, {-1, 0}, {600, 600}, {0, 0}, {450, 450}};
    // Hundredths of a decibel: 900 is 9 dB and is cut to 600, -1 is raised to 0, 450 stays and
    // reads as 4.5 dB below, and nothing stored gives 300, that is 3 dB.
    for (const auto& c : cases) {
        if (c.stored)
            store->setInt(prefs::loudnessNormGain.key(), *c.stored);
        else
            store->remove(prefs::loudnessNormGain.key());
        EXPECT_EQ(readLoudnessNormGainHundredths(store.get()), c.read) << c.stored.value_or(-999);
        EXPECT_DOUBLE_EQ(readEqEffectValues(store.get()).fixedGainDb, double(c.read) / 100.0);
    }
    EXPECT_EQ(readLoudnessNormGainHundredths(nullptr), 300);
}

TEST_F(SettingsSwitches, OpenSectionsAreRememberedByKeyAndAStrayValueIsSkipped) {
    store->setBool(SectionsLayout::preferenceKey(QStringLiteral("first")), false);
    // An int where a bool belongs. The section counts as open, like one never stored, and "after"
    // is still read as closed.
    store->setInt(SectionsLayout::preferenceKey(QStringLiteral("broken")), 1);
    store->setBool(SectionsLayout::preferenceKey(QStringLiteral("after")), false);
    SectionsLayout layout(store);
    EXPECT_FALSE(layout.isOpen(QStringLiteral("first")));
    EXPECT_TRUE(layout.isOpen(QStringLiteral("broken")));
    EXPECT_FALSE(layout.isOpen(QStringLiteral("after")));
    EXPECT_TRUE(layout.isOpen(QStringLiteral("never")));
    layout.remember(QStringLiteral("settingsSectionPlayback"), false);
    // The key is spelled out rather than built with preferenceKey(), so a changed prefix fails
    // here instead of silently reopening sections that users had closed.
    EXPECT_EQ(reload()->getBool(QStringLiteral("settings_section_open_settingsSectionPlayback")), false);
    EXPECT_FALSE(SectionsLayout(reload()).isOpen(QStringLiteral("settingsSectionPlayback")));
    SectionsLayout withoutStore(nullptr);
    // With no store the choice lives as long as this object.
    withoutStore.remember(QStringLiteral("x"), false);
    EXPECT_FALSE(withoutStore.isOpen(QStringLiteral("x")));
}

}  // namespace
}  // namespace torvelina
