/*
 * Checks that the library view settings survive a round trip through a preferences file, and that
 * the marked track ignores stations and empty playback. The fixture's tests write through one
 * store and read back through another one loaded from the same file, so an expectation passes only
 * when the value reached the disk and not just memory. A notifier built on the reloaded store
 * shows what the next start would see. The marked-track test uses no store: it feeds ids in and
 * compares the values that listeners received.
 */
#include "app/features/library/presentation/providers/library_view_notifiers.h"

#include "app/core/storage/preference_keys.h"
#include "tests/library/support/qt_printers.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace torvelina::library {
namespace {

using S = LibrarySection;

class LibraryViewNotifiersTest : public ::testing::Test {
protected:
    std::shared_ptr<PreferencesStore> reload() const {
        return PreferencesStore::load(dir_.filePath("prefs.json"));
    }

    // Must stay declared before preferences_: members are initialized in declaration order, and
    // the initializer of preferences_ calls reload(), which needs the directory.
    QTemporaryDir dir_;
    std::shared_ptr<PreferencesStore> preferences_ = reload();
};

TEST_F(LibraryViewNotifiersTest, SetOrderPublishesAndStoresTheMemberNames) {
    LibrarySectionOrderNotifier notifier(preferences_);
    const QList<S> order{S::playlists, S::folders, S::artists, S::tracks, S::cloud, S::albums};
    ASSERT_TRUE(notifier.setOrder(order));
    EXPECT_EQ(notifier.state(), order);
    EXPECT_EQ(reload()->getStringList(prefs::librarySectionOrder.key()),
              (QStringList{"playlists", "folders", "artists", "tracks", "cloud", "albums"}));
    EXPECT_EQ(LibrarySectionOrderNotifier(reload()).state(), order);
}

TEST_F(LibraryViewNotifiersTest, AnInvalidOrderIsRefusedWithNoWrite) {
    ASSERT_TRUE(preferences_->setStringList(prefs::librarySectionOrder.key(), {"tracks", "folders"}));
    LibrarySectionOrderNotifier notifier(preferences_);
    const QList<S> before = notifier.state();
    // The two stored names keep their places and the four missing sections follow them, so a short
    // list still yields all six.
    EXPECT_EQ(before, (QList<S>{S::tracks, S::folders, S::albums, S::cloud, S::artists, S::playlists}));

    // Five sections without playlists: no duplicate or unknown entry, just one missing.
    const Result<void> refused = notifier.setOrder({S::albums, S::cloud, S::tracks, S::artists, S::folders});
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.errorMessage().find("must contain every library section exactly once"),
              std::string::npos);
    EXPECT_EQ(notifier.state(), before);
    // The stored list stays as it was, unrepaired: nothing was written.
    EXPECT_EQ(reload()->getStringList(prefs::librarySectionOrder.key()), (QStringList{"tracks", "folders"}));
}

TEST_F(LibraryViewNotifiersTest, SwitchesStartFromTheirDefaultsAndToggleTwiceBackToTheStart) {
    AlphabetIndexVisibilityNotifier alphabet(preferences_);
    ContinueAcrossFoldersNotifier across(preferences_);
    EXPECT_TRUE(alphabet.state());
    EXPECT_FALSE(across.state());

    alphabet.toggle();
    across.toggle();
    EXPECT_FALSE(alphabet.state());
    EXPECT_TRUE(across.state());
    // The raw key is read here, so the stored false is seen directly and not through the
    // notifier's default of true.
    EXPECT_EQ(reload()->getBool(prefs::libraryAlphabetIndexVisible.key()), false);
    EXPECT_EQ(reload()->getBool(prefs::libraryContinuePlaybackAcrossFolders.key()), true);
    EXPECT_FALSE(AlphabetIndexVisibilityNotifier(reload()).state());

    alphabet.toggle();
    across.toggle();
    EXPECT_TRUE(alphabet.state());
    EXPECT_EQ(reload()->getBool(prefs::libraryAlphabetIndexVisible.key()), true);
    EXPECT_EQ(reload()->getBool(prefs::libraryContinuePlaybackAcrossFolders.key()), false);
}

TEST(MarkedTrackTest, StationsAndNoTrackKeepTheLastLocalTrackMarked) {
    MarkedTrackNotifier marked;
    std::vector<std::optional<QString>> published;
    const Subscription s = marked.listen([&](const std::optional<QString>& id) { published.push_back(id); });
    marked.follow(std::nullopt);
    EXPECT_FALSE(marked.state().has_value());
    marked.follow(QStringLiteral("/m/a.flac"));
    marked.follow(QStringLiteral("radio_42"));
    EXPECT_EQ(marked.state(), "/m/a.flac");
    marked.follow(QStringLiteral("cloud:song"));
    marked.follow(std::nullopt);
    EXPECT_EQ(marked.state(), "cloud:song");
    // Five calls to follow() give two notifications: the station and both empty ids publish
    // nothing.
    EXPECT_EQ(published, (std::vector<std::optional<QString>>{QStringLiteral("/m/a.flac"),
                                                              QStringLiteral("cloud:song")}));
}

}  // namespace
}  // namespace torvelina::library
