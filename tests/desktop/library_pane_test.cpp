// The library pane: albums open by name, the playing album and track, the queue a click plays,
// the empty hint and the covers.

#include "app/features/desktop/presentation/library_pane.h"
#include "app/features/desktop/domain/library_pane_rules.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using library::LibraryState;
using playback::Track;

// Builds a track from a few values: track("b1", "Blue", "x", 1) is titled "Song b1" and lies at
// /music/x/b1.flac. No such file exists, as nothing here reads it. The artist is the same for all,
// so only the album name and the folder can set two albums apart.
Track track(const QString& id, const QString& album, const QString& folder, int number) {
    Track t;
    t.id = id;
    t.title = QStringLiteral("Song ") + id;
    t.artist = QStringLiteral("Artist");
    t.album = album;
    t.filePath = QStringLiteral("/music/") + folder + QStringLiteral("/") + id + QStringLiteral(".flac");
    t.trackNumber = number;
    return t;
}

// Starts from an empty state and replaces just the track list, so everything else keeps its
// default.
LibraryState libraryOf(QList<Track> tracks) { return LibraryState().copyWith({.tracks = std::move(tracks)}); }

// "Blue" lives in two folders; "Amber" in one.
LibraryState twoBlues() {
    // The albums are mixed in this list, but the tests count on the order albums() gives: 0 is
    // "Amber", 1 is the "Blue" in folder x with two tracks, 2 is the "Blue" in folder y with one.
    // Changing the tracks shifts the row numbers used below.
    return libraryOf({track(QStringLiteral("b1"), QStringLiteral("Blue"), QStringLiteral("x"), 1),
                      track(QStringLiteral("a1"), QStringLiteral("Amber"), QStringLiteral("a"), 1),
                      track(QStringLiteral("b2"), QStringLiteral("Blue"), QStringLiteral("x"), 2),
                      track(QStringLiteral("c1"), QStringLiteral("Blue"), QStringLiteral("y"), 1),
                      track(QStringLiteral("a2"), QStringLiteral("Amber"), QStringLiteral("a"), 2)});
}

TEST(LibraryPaneRulesTest, AnAlbumOpensByNameSoAlbumsThatShareItOpenTogetherEachWithItsOwnTracks) {
    const LibraryState library = twoBlues();
    ASSERT_EQ(library.albums().size(), 3);
    using K = LibraryPaneRow::Kind;
    // With no album open there is one row for each album and nothing else. A row holds its kind,
    // the album's index and the track's index within that album; album rows carry 0 in the last
    // place.
    EXPECT_EQ(libraryPaneRows(library, std::nullopt),
              (QList<LibraryPaneRow>{{K::album, 0, 0}, {K::album, 1, 0}, {K::album, 2, 0}}));
    const auto rows = libraryPaneRows(library, QStringLiteral("Blue"));
    // Three album rows, plus two tracks of the first "Blue" and one of the second, make six.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0], (LibraryPaneRow{K::album, 0, 0}));
    EXPECT_EQ(rows[1], (LibraryPaneRow{K::album, 1, 0}));
    EXPECT_EQ(rows[2], (LibraryPaneRow{K::track, 1, 0}));
    EXPECT_EQ(rows[3], (LibraryPaneRow{K::track, 1, 1}));
    EXPECT_EQ(rows[4], (LibraryPaneRow{K::album, 2, 0}));
    EXPECT_EQ(rows[5], (LibraryPaneRow{K::track, 2, 0}));
    // The name decides what is open, while the key tells the two albums apart. Without separate
    // keys both would list the same tracks.
    EXPECT_NE(library.albums()[1].key, library.albums()[2].key);
}

TEST(LibraryPaneRulesTest, AClickOnTheOpenAlbumClosesItAndOnAnotherSwitches) {
    const LibraryState library = twoBlues();
    const auto& amber = library.albums()[0];
    // The result is the name of the album to be open next, and nullopt means that none is.
    EXPECT_EQ(libraryPaneToggled(amber, std::nullopt), QStringLiteral("Amber"));
    EXPECT_EQ(libraryPaneToggled(amber, QStringLiteral("Amber")), std::nullopt);
    EXPECT_EQ(libraryPaneToggled(amber, QStringLiteral("Blue")), QStringLiteral("Amber"));
}

TEST(LibraryPaneRulesTest, TheCurrentAlbumIsTheCurrentTracksAlbumText) {
    const LibraryState library = twoBlues();
    // The key picks the first "Blue", so the playing track is b1 from folder x.
    const Track playing = library.tracksByAlbum(library.albums()[1].key)[0];
    EXPECT_FALSE(isLibraryPaneCurrentAlbum(library.albums()[0], playing));
    EXPECT_TRUE(isLibraryPaneCurrentAlbum(library.albums()[1], playing));
    EXPECT_TRUE(isLibraryPaneCurrentAlbum(library.albums()[2], playing));  // same name, other folder
    EXPECT_FALSE(isLibraryPaneCurrentAlbum(library.albums()[1], std::nullopt));
    EXPECT_FALSE(isLibraryPaneCurrentAlbum(library.albums()[1], track("z", "Elsewhere", "z", 1)));
}

TEST(LibraryPaneRulesTest, AClickPlaysTheAlbumFromTheClickedTrackOrFromItsStartWhenTheTrackIsGone) {
    const QList<Track> album{track("1", "A", "a", 1), track("2", "A", "a", 2), track("3", "A", "a", 3)};
    struct Row {
        Track clicked;
        QList<Track> tracks;
        int start;
    };
    // The first two rows find the clicked track and start at its index. "gone" is not in the list,
    // so play starts at 0. "alone" comes with an empty list.
    const std::vector<Row> table{
        {album[1], album, 1},
        {album[2], album, 2},
        {track("gone", "A", "a", 9), album, 0},
        {track("alone", "A", "a", 1), {}, 0},
    };
    for (const Row& row : table) {
        const LibraryPanePlay play = libraryPanePlay(row.tracks, row.clicked);
        EXPECT_EQ(play.startIndex, row.start) << row.clicked.id.toStdString();
        // For an empty album the clicked track becomes the whole queue, so a click never yields an
        // empty one.
        EXPECT_EQ(play.tracks, row.tracks.isEmpty() ? QList<Track>{row.clicked} : row.tracks);
    }
}

// The fixture holds a real pane whose play callback only notes the queue and the start index. The
// index begins at -1, which no real start uses, so a click that plays nothing cannot pass for one
// that plays from the top.
class LibraryPaneWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The height of 600 matters to the cover test at the end, which works out from it how many
        // albums fit in view.
        pane.resize(288, 600);
        pane.setPlay([this](QList<Track> tracks, int start) {
            played = tracks;
            startIndex = start;
        });
    }
    void click(qsizetype row) {
        // The click lands in the middle of the row as it is laid out now. Row numbers shift
        // whenever an album opens or closes, so a test must count them anew after each click, and
        // the row has to lie inside the viewport.
        QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, pane.rowRect(row).center());
    }
    LibraryPane pane{nullptr};
    QList<Track> played;
    int startIndex = -1;
};

TEST_F(LibraryPaneWidgetTest, AnEmptyLibraryShowsOnlyTheHint) {
    pane.setLibrary(LibraryState());
    EXPECT_TRUE(pane.showsEmptyHint());
    EXPECT_TRUE(pane.rows().isEmpty());
    pane.setLibrary(twoBlues());
    EXPECT_FALSE(pane.showsEmptyHint());
}

TEST_F(LibraryPaneWidgetTest, ClicksOpenAnAlbumAndPlayItFromTheClickedTrack) {
    pane.setLibrary(twoBlues());
    pane.show();
    click(1);  // the first "Blue"
    EXPECT_EQ(pane.openAlbum(), QStringLiteral("Blue"));
    ASSERT_EQ(pane.rows().size(), 6);
    // The rows are now "Amber", "Blue", b1, b2, "Blue", c1. Row 3 is b2, which has index 1 in its
    // own album, so the queue is b1, b2 and starts at 1.
    click(3);  // its second track
    ASSERT_EQ(played.size(), 2);
    EXPECT_EQ(played[0].id, QStringLiteral("b1"));
    EXPECT_EQ(startIndex, 1);
    click(5);  // the other folder's "Blue" plays its own one track
    ASSERT_EQ(played.size(), 1);
    EXPECT_EQ(played[0].id, QStringLiteral("c1"));
    click(1);  // closing
    // Both albums named "Blue" close together, which leaves the three album rows.
    EXPECT_EQ(pane.openAlbum(), std::nullopt);
    EXPECT_EQ(pane.rows().size(), 3);
}

TEST_F(LibraryPaneWidgetTest, AfterTheLibraryChangesAClickPlaysTheAlbumAsItIsNow) {
    pane.setLibrary(twoBlues());
    // activateRow acts on a row without the mouse, so the pane need not be shown. The open "Amber"
    // adds two track rows to the three album rows.
    pane.activateRow(0);  // "Amber" open: a1, a2
    ASSERT_EQ(pane.rows().size(), 5);
    // The library changes under the open album: a2 left, a3 came.
    pane.setLibrary(libraryOf({track("a1", "Amber", "a", 1), track("a3", "Amber", "a", 3)}));
    // The album stays open across the change because it is remembered by name. The rows are now
    // "Amber", a1, a3, and row 2 is a3. A queue kept from before the change would still hold a2.
    pane.activateRow(2);
    ASSERT_EQ(played.size(), 2);
    EXPECT_EQ(played[1].id, QStringLiteral("a3"));
    EXPECT_EQ(startIndex, 1);
}

TEST_F(LibraryPaneWidgetTest, CoversShowTheirPictureAndAnAlbumIconWhenTheFileIsGone) {
    QTemporaryDir dir;
    const QString art = dir.filePath(QStringLiteral("cover.png"));
    QImage(400, 300, QImage::Format_RGB32).save(art);
    Track t = track("1", "A", "a", 1);
    t.albumArtPath = art;
    pane.setLibrary(libraryOf({t}));
    pane.show();
    // grab() paints the pane before it returns, so the cover has been asked for and decoded by the
    // time the checks run.
    pane.grab();
    EXPECT_TRUE(pane.coverShowsArtwork(0));
    EXPECT_EQ(pane.coverDecodes(), 1);
    QFile::remove(art);
    // The path is the same as before, but the file is gone. Setting the library again must make
    // the pane look at the file anew instead of keeping the earlier picture.
    pane.setLibrary(libraryOf({t}));
    pane.grab();
    EXPECT_FALSE(pane.coverShowsArtwork(0));
}

TEST_F(LibraryPaneWidgetTest, OnlyTheAlbumsInViewDecodeTheirCovers) {
    QTemporaryDir dir;
    QList<Track> tracks;
    for (int i = 0; i < 200; ++i) {
        const QString art = dir.filePath(QStringLiteral("c%1.png").arg(i));
        QImage(80, 80, QImage::Format_RGB32).save(art);
        // The number is padded to three digits, so 7 becomes "Album 007" and the names sort in the
        // order of the numbers.
        Track t = track(QString::number(i), QStringLiteral("Album %1").arg(i, 3, 10, QChar('0')), "f", 1);
        t.albumArtPath = art;
        tracks.append(t);
    }
    pane.setLibrary(libraryOf(tracks));
    pane.show();
    pane.grab();
    // Rounds up so that a partly visible row counts. With rows 56 high, for example, 600 / 56 is
    // 10.7 and (600 + 55) / 56 gives 11.
    const int inView = (600 + LibraryPane::kAlbumRowHeight - 1) / LibraryPane::kAlbumRowHeight;
    // One album more or less is allowed at the edges of the view. What must not happen is a count
    // near 200, which would mean that albums out of sight are decoded too.
    EXPECT_LE(pane.coverDecodes(), inView + 1);
    EXPECT_GE(pane.coverDecodes(), inView - 1);
}

}  // namespace
}  // namespace torvelina
