// The history row and list: the count under "Recently played", the empty history's text and
// its missing clear button.

#include "app/core/localization/localization_scope.h"
#include "app/features/library/presentation/widgets/play_history_list.h"
#include "app/features/library/presentation/widgets/track_list_item.h"

#include <QTest>

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

// The row and the list are separate widgets: the count given to the row has no effect on what the
// list shows.
TEST(PlayHistoryListTest, CountsTheHistoryAndOffersClearingOnlyWhenItHoldsTracks) {
    LocalizationScope scope;
    scope.setTable(lookupAppLocalizations(u"en").value());
    auto* row = new PlayHistoryRow(nullptr, &scope);
    auto* list = new PlayHistoryList(nullptr, &scope);
    scope.resize(600, 600);
    list->resize(600, 500);
    // isVisible() is true only when the ancestors are shown too, so without this call the
    // visibility checks that expect true would fail.
    scope.show();
    row->setCount(0);
    EXPECT_EQ(row->subtitle(), QStringLiteral("Nothing played yet"));
    row->setCount(3);
    EXPECT_EQ(row->subtitle(), QStringLiteral("3"));

    // No tracks have been handed over yet, so this is the state the list is built in.
    EXPECT_TRUE(list->emptyText()->isVisible());
    EXPECT_FALSE(list->clearButton()->isVisible());
    QList<playback::Track> history;
    for (const char* id : {"/m/c.flac", "/m/b.flac", "/m/a.flac"}) {
        playback::Track t;
        t.id = t.filePath = QString::fromLatin1(id);
        history << t;
    }
    list->setTracks(history);
    EXPECT_FALSE(list->emptyText()->isVisible());
    EXPECT_TRUE(list->clearButton()->isVisible());
    EXPECT_EQ(list->list()->rows()->rowCount(), 3);
    EXPECT_FALSE(list->list()->delegate()->options().showHeart);
    // Going back to empty must hide the button again; starting out hidden does not prove that.
    list->setTracks({});
    EXPECT_FALSE(list->clearButton()->isVisible());
}

}  // namespace
}  // namespace torvelina::library
