/*
 * Checks how FolderTree::build turns a flat list of tracks into folders: which folders become
 * roots, how folders and tracks are ordered, and in what order a folder or the whole library
 * plays. The tests feed in plain paths and compare paths that come back out. The large test works
 * out its expected order independently, with a stable sort over the same name comparison.
 */
#include "app/features/library/domain/folder_tree.h"
#include "app/features/library/domain/library_path.h"
#include "app/features/library/domain/sort_order.h"
#include "tests/library/support/qt_printers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace torvelina::library {
namespace {

using playback::Track;

// The path doubles as id and title, so lists of ids can be compared directly with the paths put
// in.
Track treeTrack(const QString& path) {
    Track t;
    t.id = path;
    t.filePath = path;
    t.title = path;
    return t;
}

QList<Track> tracks(const QStringList& paths) {
    QList<Track> out;
    for (const QString& p : paths) out.append(treeTrack(p));
    return out;
}

QStringList rootPaths(const FolderTree& tree) {
    QStringList out;
    for (const FolderNode& n : tree.roots()) out.append(n.path);
    return out;
}

QStringList ids(const QList<Track>& list) {
    QStringList out;
    for (const Track& t : list) out.append(t.id);
    return out;
}

// /home, /home/u and /home/u/Music each hold one folder and no tracks, so they are cut and the
// tree starts where it branches. A cut folder can no longer be looked up, and a root has no parent
// even though its path has one.
TEST(FolderTree, CutsTheLoneTopFolders) {
    const FolderTree tree = FolderTree::build(tracks({"/home/u/Music/A/1.mp3", "/home/u/Music/B/2.mp3"}));
    EXPECT_EQ(rootPaths(tree), (QStringList{"/home/u/Music/A", "/home/u/Music/B"}));
    EXPECT_EQ(tree.roots()[0].name, "A");
    EXPECT_EQ(tree.parentPathOf("/home/u/Music/A"), std::nullopt);
    EXPECT_EQ(tree.nodeAt("/home/u/Music"), nullptr);
    EXPECT_EQ(tree.totalTracks(), 2);
}

// Cutting removes /m but stops at A, which holds the tracks. They come in as 2, 1 and come out
// sorted by name.
TEST(FolderTree, OneFolderIsTheOnlyRoot) {
    const FolderTree tree = FolderTree::build(tracks({"/m/A/2.mp3", "/m/A/1.mp3"}));
    EXPECT_EQ(rootPaths(tree), QStringList{"/m/A"});
    EXPECT_EQ(ids(tree.roots()[0].tracks), (QStringList{"/m/A/1.mp3", "/m/A/2.mp3"}));
}

// Music has a single subfolder but also a track of its own, so cutting it would lose 1.mp3 from
// view. Its total of 2 counts its own track and the one in Live.
TEST(FolderTree, AFolderWithTracksStopsTheCutting) {
    const FolderTree tree = FolderTree::build(tracks({"/m/Music/1.mp3", "/m/Music/Live/2.mp3"}));
    EXPECT_EQ(rootPaths(tree), QStringList{"/m/Music"});
    ASSERT_EQ(tree.roots()[0].children.size(), 1);
    EXPECT_EQ(tree.roots()[0].children[0].name, "Live");
    EXPECT_EQ(tree.parentPathOf("/m/Music/Live"), "/m/Music");
    EXPECT_EQ(tree.roots()[0].totalTracks, 2);
}

// Paths that share nothing but the leading slash get separate roots; the slash itself is not a
// node.
TEST(FolderTree, TwoTopFoldersAreBothRoots) {
    const FolderTree tree = FolderTree::build(tracks({"/mnt/a.mp3", "/media/b.mp3"}));
    EXPECT_EQ(rootPaths(tree), (QStringList{"/media", "/mnt"}));
}

// A track without a folder stands beside the top folders, so /m stays a root although it holds
// just A. Without the loose track the root would be /m/A. The loose track still counts in the
// total.
TEST(FolderTree, ALooseTrackStopsAllCutting) {
    const FolderTree tree = FolderTree::build(tracks({"loose.mp3", "/m/A/1.mp3"}));
    EXPECT_EQ(rootPaths(tree), QStringList{"/m"});
    EXPECT_EQ(ids(tree.looseTracks()), QStringList{"loose.mp3"});
    EXPECT_EQ(tree.totalTracks(), 2);
}

// Numbers compare by value, so 2 comes before 10 and track 9 before track 10. "Disc 2" and "disc
// 2" differ in case alone, yet they are separate folders and their tracks are not merged.
TEST(FolderTree, NaturalOrderAndSpellingCounts) {
    const FolderTree tree = FolderTree::build(tracks({"/m/Disc 10/track 10.flac", "/m/Disc 2/track 10.flac",
                                                      "/m/Disc 2/track 9.flac", "/m/disc 2/x.flac"}));
    EXPECT_EQ(rootPaths(tree), (QStringList{"/m/Disc 2", "/m/disc 2", "/m/Disc 10"}));
    EXPECT_EQ(ids(tree.roots()[0].tracks),
              (QStringList{"/m/Disc 2/track 9.flac", "/m/Disc 2/track 10.flac"}));
}

TEST(FolderTree, LargeFoldersInNaturalOrder) {
    // More tracks and folders than are sorted at once, names alike for their first units.
    QStringList paths;
    for (int i = 0; i < 60; ++i) {
        const QString folder = QStringLiteral("/m/%1 %2").arg(i % 3 == 0 ? "Disc" : "disc").arg(i % 25);
        // The leading number is padded to two digits for odd i and left unpadded for even i, so
        // names of both kinds mix.
        paths.append(folder + QStringLiteral("/%1 Song title number %2.flac")
                                  .arg(i % 14, i % 2 ? 2 : 1, 10, QLatin1Char('0'))
                                  .arg(i % 7));
        // All 60 of these land in one folder. The number repeats after 30 with changing padding: i
        // = 4 gives "004" and i = 34 gives "4".
        paths.append(QStringLiteral("/m/Album/Song title number %1.flac")
                         .arg(i % 30, i % 4 ? 1 : 3, 10, QLatin1Char('0')));
    }
    const FolderTree tree = FolderTree::build(tracks(paths));
    const auto naturally = [](const QString& a, const QString& b) { return compareNaturalNames(a, b) < 0; };

    // Folders are gathered in order of first appearance. The stable sort then keeps that order for
    // names that compare equal, such as those differing in case, and the tree must do the same.
    QStringList folders;
    for (const QString& path : paths) {
        if (!folders.contains(folderOf(path))) folders.append(folderOf(path));
    }
    std::stable_sort(folders.begin(), folders.end(), [&](const QString& a, const QString& b) {
        return naturally(fileNameOf(a), fileNameOf(b));
    });
    EXPECT_EQ(rootPaths(tree), folders);

    for (const FolderNode& node : tree.roots()) {
        QStringList expected;
        for (const QString& path : paths) {
            if (folderOf(path) == node.path) expected.append(path);
        }
        // Equal names keep the order of the input list here too, so the tree's sort has to be
        // stable for tracks as well.
        std::stable_sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) {
            return naturally(fileNameOf(a), fileNameOf(b));
        });
        EXPECT_EQ(ids(node.tracks), expected) << node.path.toStdString();
    }
}

TEST(FolderTree, DeepAndBrowseOrders) {
    QList<Track> list = tracks({"/m/A/B/b1.mp3", "/m/A/a1.mp3", "/m/A/a2.mp3", "/m/C/c1.mp3"});
    // Two songs of one cue sheet share a file path and differ in id and start time. They are
    // appended in the wrong order, so the start times 0 and 5000 must decide.
    Track song2 = treeTrack("/m/A/disc.flac#cue2");
    song2.filePath = "/m/A/disc.flac";
    song2.cueStartMs = 5000;
    Track song1 = treeTrack("/m/A/disc.flac#cue1");
    song1.filePath = "/m/A/disc.flac";
    song1.cueStartMs = 0;
    list << song2 << song1;
    const FolderTree tree = FolderTree::build(list);
    const FolderNode* a = tree.nodeAt("/m/A");
    ASSERT_NE(a, nullptr);
    // Collecting from a folder takes its own tracks first and then its subfolders, so b1 comes
    // last. The browse order below goes into subfolders first, so b1 leads.
    EXPECT_EQ(ids(a->collectDeepTracks()), (QStringList{"/m/A/a1.mp3", "/m/A/a2.mp3", "/m/A/disc.flac#cue1",
                                                        "/m/A/disc.flac#cue2", "/m/A/B/b1.mp3"}));
    EXPECT_EQ(ids(tree.allTracksInBrowseOrder()),
              (QStringList{"/m/A/B/b1.mp3", "/m/A/a1.mp3", "/m/A/a2.mp3", "/m/A/disc.flac#cue1",
                           "/m/A/disc.flac#cue2", "/m/C/c1.mp3"}));
}

// Without tracks there are no nodes, and a lookup gives a null pointer that callers have to check.
TEST(FolderTree, AnEmptyLibraryGivesAnEmptyTree) {
    const FolderTree tree = FolderTree::build({});
    EXPECT_TRUE(tree.roots().isEmpty());
    EXPECT_TRUE(tree.looseTracks().isEmpty());
    EXPECT_EQ(tree.totalTracks(), 0);
    EXPECT_EQ(tree.nodeAt("/m"), nullptr);
}

}  // namespace
}  // namespace torvelina::library
