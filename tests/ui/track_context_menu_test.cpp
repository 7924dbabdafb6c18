/*
 * Opens a track's context menu over a window, clicks in it as a user would and checks which action
 * ran. MenuFixture holds the window, the track and a record of the actions called; open() starts
 * the menu, popup() finds it on screen, and choose() clicks an entry and lets pending events run
 * before anything is checked. One suite covers which entries are shown, the other what choosing,
 * dismissing and placing the menu do.
 */
#include "app/features/library/presentation/track_context_menu.h"
#include "app/core/localization/localization_scope.h"
#include "app/features/library/presentation/widgets/track_menu_popup.h"
#include "tests/support/drain_events.h"
#include "tests/support/shown_child.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using playback::Track;

struct MenuCase {
    const char* name;
    bool withLabel;
    bool withPlaylistAction;
    QStringList entries;
};

// Not itself a gtest class, so that both the parametrised and the plain suite can inherit it
// beside their own gtest base.
class MenuFixture {
protected:
    MenuFixture() {
        // The tests compare English texts, so the table has to be in place before a menu opens.
        // The placement tests rely on the window being 640 x 480.
        window_.setTable(lookupAppLocalizations(u"en").value());
        window_.resize(640, 480);
        window_.show();
        track_.id = track_.filePath = QStringLiteral("/music/a.flac");
        track_.title = QStringLiteral("A");
    }

    TrackMenuActions actions() {
        TrackMenuActions a;
        a.hideFromLibrary = [this](const Track& t) { hidden_.append(t.id); };
        a.confirmDeletion = [this](QPointer<QWidget> screen, const Track& t) {
            EXPECT_EQ(screen.data(), &window_);
            confirmed_.append(t.id);
        };
        return a;
    }
    // Takes a point in the window's coordinates and maps it, as the menu expects a global
    // position.
    QCoro::Task<> open(TrackContextMenuOptions options, QPoint at = QPoint(100, 80)) {
        return showTrackContextMenu(QPointer<QWidget>(&window_), actions(), track_, window_.mapToGlobal(at),
                                    std::move(options));
    }
    // Gives null when no menu is shown, so shownEntries() and choose() need one open.
    TrackMenuPopup* popup() const { return testing_support::newestShownChild<TrackMenuPopup>(window_); }
    QStringList shownEntries() const {
        QStringList names;
        for (QPushButton* b : popup()->findChildren<QPushButton*>()) names.append(b->objectName());
        return names;
    }
    // The entry's object name serves as its value. A failed ASSERT_NE leaves this method only, and
    // the calling test carries on.
    void choose(const char* value) {
        QPushButton* entry = popup()->findChild<QPushButton*>(QLatin1String(value));
        ASSERT_NE(entry, nullptr) << value;
        QTest::mouseClick(entry, Qt::LeftButton);
        testing_support::drainEvents();
    }

    LocalizationScope window_;
    Track track_;
    QStringList hidden_;
    QStringList confirmed_;
    int removedFromPlaylist_ = 0;
};

class TrackContextMenuTest : public MenuFixture, public ::testing::TestWithParam<MenuCase> {};

TEST_P(TrackContextMenuTest, ShowsAnEntryPerGivenOption) {
    TrackContextMenuOptions options;
    if (GetParam().withLabel) options.hideFromLibraryLabel = QStringLiteral("Hide the album");
    if (GetParam().withPlaylistAction) options.onRemoveFromPlaylist = [this] { ++removedFromPlaylist_; };
    auto showing = open(options);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(shownEntries(), GetParam().entries);
    if (GetParam().withLabel) {
        EXPECT_EQ(popup()->findChild<QPushButton*>("hide_from_library")->text(), "Hide the album");
    }
    EXPECT_EQ(popup()->findChild<QPushButton*>("delete_from_disk")->text(), "Delete from disk");
    popup()->dismiss();
    testing_support::drainEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Options, TrackContextMenuTest,
    ::testing::Values(
        MenuCase{"Neither", false, false, {"delete_from_disk"}},
        MenuCase{"Label", true, false, {"hide_from_library", "delete_from_disk"}},
        MenuCase{"Playlist", false, true, {"remove_from_playlist", "delete_from_disk"}},
        MenuCase{"Both", true, true, {"remove_from_playlist", "hide_from_library", "delete_from_disk"}}),
    [](const auto& info) { return std::string(info.param.name); });

class TrackContextMenuChoiceTest : public MenuFixture, public ::testing::Test {};

TEST_F(TrackContextMenuChoiceTest, EachEntryRunsItsOwnActionOnly) {
    // open() takes the options by value, so its std::move leaves these intact for the next two
    // menus.
    TrackContextMenuOptions options{QStringLiteral("Hide"), [this] { ++removedFromPlaylist_; }};

    auto removing = open(options);
    choose("remove_from_playlist");
    EXPECT_EQ(removedFromPlaylist_, 1);
    EXPECT_TRUE(hidden_.isEmpty());
    EXPECT_TRUE(confirmed_.isEmpty());
    EXPECT_EQ(popup(), nullptr) << "the menu closes";

    auto hiding = open(options);
    choose("hide_from_library");
    EXPECT_EQ(hidden_, QStringList{"/music/a.flac"}) << "hidden at once, no question asked";
    EXPECT_TRUE(confirmed_.isEmpty());

    auto deleting = open(options);
    choose("delete_from_disk");
    EXPECT_EQ(confirmed_, QStringList{"/music/a.flac"});
    // Still 1 from the first menu, so neither of the later choices ran an earlier action again.
    EXPECT_EQ(removedFromPlaylist_, 1);
    EXPECT_EQ(hidden_.size(), 1);
}

TEST_F(TrackContextMenuChoiceTest, AClickOutsideClosesItAndDoesNothing) {
    auto showing = open({QStringLiteral("Hide"), [this] { ++removedFromPlaylist_; }}, QPoint(20, 30));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->panelGeometry().topLeft(), QPoint(20, 30)) << "placed at the pointer";
    // The popup reaches beyond its visible panel, so a click outside the menu still lands on the
    // popup, which closes itself.
    QTest::mouseClick(popup(), Qt::LeftButton, {}, QPoint(600, 400));
    testing_support::drainEvents();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(removedFromPlaylist_, 0);
    EXPECT_TRUE(hidden_.isEmpty());
    EXPECT_TRUE(confirmed_.isEmpty());
}

TEST_F(TrackContextMenuChoiceTest, NearTheCornerTheMenuStaysInsideTheWindow) {
    // Only 10 pixels remain to the right and below, so the panel has to move away from the
    // pointer.
    auto showing = open({}, QPoint(630, 470));
    ASSERT_NE(popup(), nullptr);
    const QRect panel = popup()->panelGeometry();
    // QRect::right() is left + width - 1, the last column inside, hence the - 1 on this side too.
    EXPECT_LE(panel.right(), popup()->width() - 1);
    EXPECT_LE(panel.bottom(), popup()->height() - 1);
    popup()->dismiss();
    testing_support::drainEvents();
}

}  // namespace
}  // namespace torvelina::library
