// The folders tab's rules: the level shown and its count line, where playing a whole folder
// starts, the queue a tapped track plays, where the list scrolls to show or follow a row, and
// what a system back does.

#include "app/features/library/presentation/utils/folder_level.h"
#include "app/features/library/presentation/utils/library_back_rule.h"
#include "tests/library/support/english_texts.h"
#include "tests/library/support/qt_printers.h"

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using playback::Track;

Track levelTrack(const QString& path, const QString& title = {}) {
    Track t;
    t.id = t.filePath = path;
    t.title = title.isEmpty() ? path.section(QLatin1Char('/'), -1) : title;
    return t;
}

FolderTree levelTree(const QStringList& paths) {
    QList<Track> all;
    for (const QString& p : paths) all << levelTrack(p);
    return FolderTree::build(all);
}

QStringList levelIds(const QList<Track>& list) {
    QStringList out;
    for (const Track& t : list) out << t.id;
    return out;
}

const QStringList kMusic{"/m/A/2.flac", "/m/A/1.flac", "/m/A/Sub/9.flac", "/m/B/5.flac", "/m/B/4.flac"};

TEST(FolderLevelTest, PlayAllResumesAtTheRememberedTrackOnlyInAFolder) {
    const FolderTree tree = levelTree(kMusic);
    const QList<Track> deep = folderDeepTracks(tree, tree.nodeAt("/m/A"));
    ASSERT_EQ(levelIds(deep), (QStringList{"/m/A/1.flac", "/m/A/2.flac", "/m/A/Sub/9.flac"}));
    const struct {
        std::optional<QString> folder;
        std::optional<QString> remembered;
        int start;
    } cases[] = {
        {"/m/A", "/m/A/2.flac", 1},         // remembered and present
        {"/m/A", "/m/A/Sub/9.flac", 2},     // a sub-folder's track counts too
        {"/m/A", "/m/A/gone.flac", 0},      // remembered but gone from the library
        {"/m/A", std::nullopt, 0},          // nothing remembered
        {std::nullopt, "/m/A/2.flac", 0},   // the root always starts at its first track
    };
    for (const auto& c : cases) EXPECT_EQ(folderPlayStartIndex(c.folder, deep, c.remembered), c.start);
}

TEST(FolderLevelTest, ADescendingSortReversesTheRowsButNotTheWholeFolderOrder) {
    const FolderTree tree = levelTree(kMusic);
    const FolderLevel level = folderLevelOf(tree, QStringLiteral("/m/A"), SortType::fileName, true);
    ASSERT_NE(level.node, nullptr);
    EXPECT_EQ(levelIds(level.tracks), (QStringList{"/m/A/2.flac", "/m/A/1.flac"}));
    EXPECT_EQ(level.folders.size(), 1);
    EXPECT_EQ(level.deepCount, 3);
    // A tap plays the rows as shown.
    const FolderQueueStart tapped = folderTapQueue(tree, level.tracks, 1, false);
    EXPECT_EQ(levelIds(tapped.tracks), levelIds(level.tracks));
    EXPECT_EQ(tapped.index, 1);
    // The whole folder keeps the file-name order, sub-folders after the folder's own tracks.
    EXPECT_EQ(levelIds(folderDeepTracks(tree, level.node)),
              (QStringList{"/m/A/1.flac", "/m/A/2.flac", "/m/A/Sub/9.flac"}));
    // At the root: every top-level folder's deep list.
    EXPECT_EQ(levelIds(folderDeepTracks(tree, nullptr)),
              (QStringList{"/m/A/1.flac", "/m/A/2.flac", "/m/A/Sub/9.flac", "/m/B/4.flac", "/m/B/5.flac"}));
}

TEST(FolderLevelTest, ContinueAcrossFoldersStartsTheBrowseOrderAtTheTappedTrack) {
    const FolderTree tree = levelTree(kMusic);
    const FolderLevel a = folderLevelOf(tree, QStringLiteral("/m/A"), SortType::fileName, false);
    const FolderQueueStart start = folderTapQueue(tree, a.tracks, 1, true);
    // Browse order: a folder's sub-folders before its own tracks.
    EXPECT_EQ(levelIds(start.tracks),
              (QStringList{"/m/A/Sub/9.flac", "/m/A/1.flac", "/m/A/2.flac", "/m/B/4.flac", "/m/B/5.flac"}));
    EXPECT_EQ(start.index, 2);
    // A track the tree does not hold starts at the top; a row out of range plays nothing.
    EXPECT_EQ(folderTapQueue(tree, {levelTrack("/elsewhere/x.flac")}, 0, true).index, 0);
    EXPECT_TRUE(folderTapQueue(tree, a.tracks, 5, false).tracks.isEmpty());
}

TEST(FolderLevelTest, CountLinesAndTheCollapsedRoot) {
    const AppLocalizations& t = torvelina::testing::englishTexts();
    EXPECT_EQ(folderCountLine(t, 1, 0), QStringLiteral("1 track"));
    EXPECT_EQ(folderCountLine(t, 7, 0), QStringLiteral("7 tracks"));
    EXPECT_EQ(folderCountLine(t, 7, 1), QStringLiteral("1 folder • 7 tracks"));
    EXPECT_EQ(folderCountLine(t, 7, 2), QStringLiteral("2 folders • 7 tracks"));
    // A chain of single folders opens where it branches.
    const FolderTree chain = levelTree({"/home/u/Music/Rock/A/1.flac", "/home/u/Music/Rock/B/2.flac"});
    const FolderLevel root = folderLevelOf(chain, std::nullopt, SortType::fileName, false);
    ASSERT_EQ(root.folders.size(), 2);
    EXPECT_EQ(root.folders[0].name, QStringLiteral("A"));
    EXPECT_EQ(root.deepCount, 2);
    // A folder that left the library shows the root.
    const FolderLevel vanished = folderLevelOf(chain, QStringLiteral("/gone"), SortType::fileName, false);
    EXPECT_TRUE(vanished.openPathVanished);
    EXPECT_EQ(vanished.node, nullptr);
    EXPECT_EQ(vanished.folders.size(), 2);
}

TEST(FolderLevelTest, RevealAndFollowOffsets) {
    // The estimate puts the row one row below the top, within the list.
    EXPECT_EQ(folderRevealEstimateOffset(0, 0, 5000), 0);
    EXPECT_EQ(folderRevealEstimateOffset(2, 10, 5000), 2 * 96 + 10 * 90 - 90);
    EXPECT_EQ(folderRevealEstimateOffset(2, 100, 5000), 5000);
    const struct {
        FolderFollowView view;
        int index;
        std::optional<int> target;
    } cases[] = {
        // Rows of 90 after two folders: row 10's top is 2*96+8+900 = 1100.
        {{2, 40, 0, 3000, 500}, 10, 1010},      // wholly below
        {{2, 40, 1100, 3000, 500}, 10, {}},     // at the top: visible
        {{2, 40, 700, 3000, 500}, 10, {}},      // its top shows at the bottom: partly visible
        {{2, 40, 601, 3000, 500}, 10, {}},      // one pixel of it shows
        {{2, 40, 600, 3000, 500}, 10, 1010},    // its top is the viewport's bottom edge
        {{2, 40, 1190, 3000, 500}, 10, 1010},   // wholly above: its end is the viewport's top edge
        {{2, 40, 1189, 3000, 500}, 10, {}},     // its last pixel shows at the top
        {{2, 40, 0, 800, 500}, 30, 800},        // clamped to the list's end
        // Without folders the rows' height is measured: (1912 + 500 - 88) / 20 = 116.2.
        {{0, 20, 0, 1912, 500}, 10, int(8 + 10 * 116.2) - 90},
        {{2, 40, 0, 3000, 500}, 40, {}},        // not a shown track
    };
    for (const auto& c : cases) EXPECT_EQ(folderFollowOffset(c.view, c.index), c.target) << c.view.offset;
}

TEST(LibraryBackRuleTest, TheFirstRuleThatAppliesWins) {
    using A = LibraryBackAction;
    using S = LibrarySection;
    const auto in = [](std::optional<S> shown) {
        LibraryBackInputs i;
        i.shownSection = shown;
        return i;
    };
    struct Case {
        LibraryBackInputs inputs;
        A action;
        bool consumed;
    };
    std::vector<Case> cases;
    auto notMounted = in(S::folders);
    notMounted.mounted = false;
    notMounted.folderOpen = true;
    cases.push_back({notMounted, A::notConsumed, false});
    auto elsewhere = in(S::albums);
    elsewhere.libraryShown = false;
    elsewhere.playlistOpen = true;
    cases.push_back({elsewhere, A::notConsumed, false});
    auto playlistAndAlbum = in(S::albums);
    playlistAndAlbum.playlistOpen = true;
    playlistAndAlbum.albumOpen = true;
    cases.push_back({playlistAndAlbum, A::closePlaylist, true});
    playlistAndAlbum.playlistOpen = false;
    cases.push_back({playlistAndAlbum, A::closeAlbum, true});
    auto history = in(S::tracks);
    history.historyOpen = true;
    cases.push_back({history, A::closeHistory, true});
    cases.push_back({in(std::nullopt), A::notConsumed, false});
    auto folder = in(S::folders);
    folder.folderOpen = true;
    cases.push_back({folder, A::folderUp, true});
    cases.push_back({in(S::folders), A::notConsumed, false});
    for (const S never : {S::tracks, S::playlists, S::cloud}) cases.push_back({in(never), A::notConsumed, false});
    auto artist = in(S::artists);
    artist.artistOpen = true;
    cases.push_back({artist, A::closeArtist, true});
    cases.push_back({in(S::artists), A::notConsumed, false});
    auto requested = in(S::albums);
    requested.albumOpen = true;
    requested.albumFromRequest = true;
    cases.push_back({requested, A::releaseRequestedAlbum, false});
    cases.push_back({in(S::albums), A::notConsumed, false});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const A action = libraryBackAction(cases[i].inputs);
        EXPECT_EQ(action, cases[i].action) << "case " << i;
        EXPECT_EQ(libraryBackConsumed(action), cases[i].consumed) << "case " << i;
    }
}

}  // namespace
}  // namespace torvelina::library
