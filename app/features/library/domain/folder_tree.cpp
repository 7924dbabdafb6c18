/*
 * Turns a flat track list into a folder tree with sorted folders, sorted tracks and track totals.
 * FolderTree::build first links temporary nodes by path, then freeze copies them from the leaves
 * up into the final ones. Only after that are the final nodes indexed by address, so sorting has
 * to be finished before indexing and nothing may move later. One SortKeys is lent to each sort in
 * turn, and each user clears it before filling it. Lookups and track listings then just read the
 * finished data.
 */
#include "app/features/library/domain/folder_tree.h"

#include "app/features/library/domain/library_path.h"
#include "app/features/library/domain/ordered_tracks.h"
#include "app/features/library/domain/sort_keys.h"

#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace torvelina::library {
namespace {

using playback::Track;

// A temporary node. The pointers lead into the deque owned by FolderTree::build, and tracks stay
// indices so that no Track is copied before freezing.
struct BuildNode {
    QString path;
    std::vector<BuildNode*> children;  // in the order first met
    std::vector<qsizetype> tracks;     // indices into the built list, in the order met
};

// Folder-track order of some tracks of `all`: natural order of the file names (ties keep their
// order), the songs of a CUE disc image gathered in start order at the place of the first.
// `keys` is room for the file names' keys, used again from folder to folder.
QList<Track> inFolderTrackOrder(const QList<Track>& all, const std::vector<qsizetype>& indices,
                                SortKeys& keys) {
    keys.clear();
    for (qsizetype i : indices) {
        const QString& path = all[i].filePath;
        keys.appendNaturalKey(QStringView(path).mid(lastSlashOf(path) + 1));
    }
    std::vector<qsizetype> order = keys.order();
    // order() gives positions within `indices`, which are turned into positions in `all`: indices
    // {4, 9, 11} with order {2, 0, 1} become {11, 4, 9}.
    for (qsizetype& k : order) k = indices[std::size_t(k)];
    return tracksAt(all, keepingDiscsWhole(all, std::move(order)));
}

QString folderName(const QString& path) {
    // Matches just the card's root, such as /storage/1A2B-3C4D; folders below it keep their own
    // names.
    static const QRegularExpression memoryCard(QStringLiteral("^/storage/[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}$"));
    if (path.endsWith(QLatin1String("/storage/emulated/0"))) return QStringLiteral("Память телефона");
    // The cheap prefix test spares most other paths the regular expression.
    if (path.startsWith(QLatin1String("/storage/")) && memoryCard.match(path).hasMatch())
        return QStringLiteral("Карта памяти");
    return fileNameOf(path);
}

// Natural order of the names (`compareNaturalNames`), ties in their order, by keys made once.
void sortByName(QList<FolderNode>& nodes, SortKeys& keys) {
    keys.clear();
    for (const FolderNode& node : nodes) keys.appendNaturalKey(node.name);
    QList<FolderNode> sorted;
    sorted.reserve(nodes.size());
    // The keys' positions refer to the old order, so nodes are moved into a second list and not
    // shuffled in place.
    for (qsizetype i : keys.order()) sorted.append(std::move(nodes[i]));
    nodes = std::move(sorted);
}

// Works depth first. The children are complete, with their own sorting done, before this node
// fills `keys`, so the shared room is never in use at two levels at once.
FolderNode freeze(const BuildNode& build, const QList<Track>& all, SortKeys& keys) {
    FolderNode node;
    node.path = build.path;
    node.name = folderName(build.path);
    node.children.reserve(qsizetype(build.children.size()));
    for (const BuildNode* child : build.children) node.children.append(freeze(*child, all, keys));
    sortByName(node.children, keys);
    node.tracks = inFolderTrackOrder(all, build.tracks, keys);
    // Own tracks plus the children's finished totals, so the count covers the whole subtree.
    node.totalTracks = qsizetype(build.tracks.size());
    for (const FolderNode& child : node.children) node.totalTracks += child.totalTracks;
    return node;
}

// Subfolders come before a folder's own tracks; appendDeepOrder does the reverse. For a folder
// with track x and a subfolder holding y, this gives y, x and the other x, y.
void appendBrowseOrder(const FolderNode& node, QList<Track>& out) {
    for (const FolderNode& child : node.children) appendBrowseOrder(child, out);
    out.append(node.tracks);
}

void appendDeepOrder(const FolderNode& node, QList<Track>& out) {
    out.append(node.tracks);
    for (const FolderNode& child : node.children) appendDeepOrder(child, out);
}

}  // namespace

// Sorts a whole list as if it were one folder, by passing every index to the overload above.
QList<Track> inFolderTrackOrder(const QList<Track>& tracks) {
    std::vector<qsizetype> all(std::size_t(tracks.size()));
    for (qsizetype i = 0; i < tracks.size(); ++i) all[std::size_t(i)] = i;
    SortKeys keys;
    return inFolderTrackOrder(tracks, all, keys);
}

QList<Track> FolderNode::collectDeepTracks() const {
    QList<Track> out;
    out.reserve(totalTracks);
    appendDeepOrder(*this, out);
    return out;
}

// Starts with empty data instead of a null pointer, so the queries need no null check.
FolderTree::FolderTree() : data_(std::make_shared<const Data>()) {}

FolderTree FolderTree::build(const QList<Track>& tracks) {
    FolderTree tree;
    if (tracks.isEmpty()) return tree;

    // A deque, because adding at its end leaves the addresses of existing nodes valid; `byPath`,
    // `tops` and the child lists all keep such pointers.
    std::deque<BuildNode> storage;
    QHash<QString, BuildNode*> byPath;
    std::vector<BuildNode*> tops;
    std::vector<qsizetype> loose;

    // Creates missing parents up to the top: "/home/user" makes "/home", whose only slash is at 0,
    // so it becomes a top. A known path returns early, so each node is linked to its parent once.
    const std::function<BuildNode*(const QString&)> nodeFor = [&](const QString& path) -> BuildNode* {
        if (BuildNode* known = byPath.value(path, nullptr)) return known;
        BuildNode* node = &storage.emplace_back(BuildNode{path, {}, {}});
        byPath.insert(path, node);
        const qsizetype slash = lastSlashOf(path);
        if (slash > 0) {
            nodeFor(path.left(slash))->children.push_back(node);
        } else {
            tops.push_back(node);
        }
        return node;
    };
    // Tracks of one folder usually come together: the last folder's node serves them all.
    BuildNode* lastNode = nullptr;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const QString& path = tracks[i].filePath;
        const qsizetype slash = lastSlashOf(path);
        // "a.mp3" and "/a.mp3" have no named folder and stay outside the tree.
        if (slash <= 0) {
            loose.push_back(i);
            continue;
        }
        // Compared as a view, so a string is made only when the folder changes.
        const QStringView folder = QStringView(path).first(slash);
        if (!lastNode || QStringView(lastNode->path) != folder) lastNode = nodeFor(folder.toString());
        lastNode->tracks.push_back(i);
    }

    // Cut a lone top folder without tracks of its own ("/home", "/home/user", "Music" ...).
    std::vector<BuildNode*> level = tops;
    // With tracks only in /home/user/A and /home/user/B, the level goes from /home to /home/user
    // to the pair A and B, which become the roots. Any loose track stops the cutting.
    while (loose.empty() && level.size() == 1 && level.front()->tracks.empty() &&
           !level.front()->children.empty()) {
        level = level.front()->children;
    }

    auto data = std::make_shared<Data>();
    SortKeys keys;
    for (const BuildNode* node : level) data->roots.append(freeze(*node, tracks, keys));
    // Roots are sorted here because freeze sorts only the children of a node.
    sortByName(data->roots, keys);
    data->looseTracks = inFolderTrackOrder(tracks, loose, keys);
    data->totalTracks = data->looseTracks.size();
    for (const FolderNode& root : data->roots) data->totalTracks += root.totalTracks;

    // Pointers into the finished tree, which never changes again.
    const std::function<void(const FolderNode&, const std::optional<QString>&)> index =
        [&](const FolderNode& node, const std::optional<QString>& parent) {
            data->nodesByPath.insert(node.path, &node);
            data->parentByPath.insert(node.path, parent);
            for (const FolderNode& child : node.children) index(child, node.path);
        };
    // Read through a const reference so that iterating cannot make a QList detach, which would
    // move the nodes being indexed.
    const Data& frozen = *data;
    data->nodesByPath.reserve(qsizetype(storage.size()));
    data->parentByPath.reserve(qsizetype(storage.size()));
    for (const FolderNode& root : frozen.roots) index(root, std::nullopt);
    // Moves the pointer and not the data, so the indexed addresses stay valid.
    tree.data_ = std::move(data);
    return tree;
}

// Gives null for an unknown path, which includes the top folders cut away in build.
const FolderNode* FolderTree::nodeAt(const QString& path) const {
    return data_->nodesByPath.value(path, nullptr);
}

// Gives nothing both for a root and for an unknown path; nodeAt tells the two apart.
std::optional<QString> FolderTree::parentPathOf(const QString& path) const {
    const auto found = data_->parentByPath.constFind(path);
    if (found == data_->parentByPath.cend()) return std::nullopt;
    return *found;
}

QList<Track> FolderTree::allTracksInBrowseOrder() const {
    QList<Track> out;
    out.reserve(data_->totalTracks);
    for (const FolderNode& root : data_->roots) appendBrowseOrder(root, out);
    // Loose tracks follow all folders, just as a folder's own tracks follow its subfolders.
    out.append(data_->looseTracks);
    return out;
}

}  // namespace torvelina::library
