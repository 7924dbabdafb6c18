// The track row: its state icon, its number column and the flags its model keeps.

#include "app/features/library/presentation/widgets/track_list_item.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

TEST(TrackListItemTest, TheStateIconFollowsPlayingFirst) {
    EXPECT_EQ(trackRowIcon(/*playing=*/true, /*marked=*/false), TrackRowIcon::equaliser);
    EXPECT_EQ(trackRowIcon(true, true), TrackRowIcon::equaliser);
    EXPECT_EQ(trackRowIcon(false, true), TrackRowIcon::pause);
    EXPECT_EQ(trackRowIcon(false, false), TrackRowIcon::play);
}

TEST(TrackListItemTest, TheNumberColumn) {
    TrackRowOptions plain;
    EXPECT_EQ(trackNumberColumnWidth(plain, 5), 0);
    TrackRowOptions album;
    album.showTrackNumber = true;
    EXPECT_EQ(trackNumberColumnWidth(album, std::nullopt), 26);  // no number: an empty column
    EXPECT_EQ(trackNumberColumnWidth(album, 1200), 26);          // a track's own number keeps 26
    EXPECT_EQ(trackNumberGap(album), 8);
    TrackRowOptions playlist;
    playlist.numberFromPosition = true;
    EXPECT_EQ(trackNumberColumnWidth(playlist, 999), 26);
    EXPECT_EQ(trackNumberColumnWidth(playlist, 1000), 36);
    EXPECT_EQ(trackNumberGap(playlist), 0);
}

TEST(TrackListItemTest, FlagChangesTouchOnlyTheirRows) {
    TrackRowsModel model;
    QList<playback::Track> tracks;
    for (const char* id : {"/a", "/b", "/c", "/b"}) {
        playback::Track t;
        t.id = t.filePath = QString::fromLatin1(id);
        tracks << t;
    }
    model.setTracks(tracks);
    QSignalSpy changed(&model, &TrackRowsModel::dataChanged);
    model.setPlayer(QStringLiteral("/b"), true);
    ASSERT_EQ(changed.size(), 2);  // the id stands twice
    EXPECT_TRUE(model.isPlaying(1));
    EXPECT_TRUE(model.isPlaying(3));
    EXPECT_FALSE(model.isPlaying(0));
    changed.clear();
    model.setPlayer(QStringLiteral("/b"), true);
    EXPECT_TRUE(changed.isEmpty());
    model.setPlayer(QStringLiteral("/b"), false);
    EXPECT_FALSE(model.isPlaying(1));
    model.setMarked(QStringLiteral("/b"));
    EXPECT_TRUE(model.isHighlighted(1));
    EXPECT_FALSE(model.isHighlighted(2));
    model.setFavorites({QStringLiteral("/c")});
    EXPECT_TRUE(model.isFavorite(2));
    EXPECT_EQ(model.rowOf(QStringLiteral("/c")), 2);
    EXPECT_EQ(model.rowOf(QStringLiteral("/z")), -1);
}

}  // namespace
}  // namespace torvelina::library
