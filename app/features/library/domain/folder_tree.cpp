#include "app/features/library/domain/folder_tree.h"

#include "app/features/library/domain/library_path.h"
#include "app/features/library/domain/sort_order.h"

#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <functional>
#include <numeric>
#include <vector>

namespace torvelina::library {
namespace {

using player::Track;

struct BuildNode {
    QString path;
    std::vector<BuildNode*> children;  // in the order first met
    QList<Track> tracks;               // in the order met
};

QString folderName(const QString& path) {
    static const QRegularExpression memoryCard(QStringLiteral("^/storage/[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}$"));
    if (path.endsWith(QLatin1String("/storage/emulated/0"))) return QStringLiteral("Память телефона");
    if (memoryCard.match(path).hasMatch()) return QStringLiteral("Карта памяти");
    return fileNameOf(path);
}

void sortByName(QList<FolderNode>& nodes) {
    std::stable_sort(nodes.begin(), nodes.end(), [](const FolderNode& a, const FolderNode& b) {
        return compareNaturalNames(a.name, b.name) < 0;
    });
}

FolderNode freeze(const BuildNode& build) {
    FolderNode node;
    node.path = build.path;
    node.name = folderName(build.path);
    node.children.reserve(qsizetype(build.children.size()));
    for (const BuildNode* child : build.children) node.children.append(freeze(*child));
    sortByName(node.children);
    node.tracks = inFolderTrackOrder(build.tracks);
    node.totalTracks = build.tracks.size();
    for (const FolderNode& child : node.children) node.totalTracks += child.totalTracks;
    return node;
}

void appendBrowseOrder(const FolderNode& node, QList<Track>& out) {
    for (const FolderNode& child : node.children) appendBrowseOrder(child, out);
    out.append(node.tracks);
}

void appendDeepOrder(const FolderNode& node, QList<Track>& out) {
    out.append(node.tracks);
    for (const FolderNode& child : node.children) appendDeepOrder(child, out);
}

}  // namespace

QList<Track> inFolderTrackOrder(const QList<Track>& tracks) {
    if (tracks.size() < 2) return tracks;
    std::vector<QString> names;
    names.reserve(std::size_t(tracks.size()));
    for (const Track& t : tracks) names.push_back(fileNameOf(t.filePath));
    std::vector<qsizetype> order(std::size_t(tracks.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return compareNaturalNames(names[std::size_t(a)], names[std::size_t(b)]) < 0;
    });
    QList<Track> sorted;
    sorted.reserve(tracks.size());
    for (qsizetype i : order) sorted.append(tracks[i]);
    return keepCueDiscsWhole(sorted);
}

QList<Track> FolderNode::collectDeepTracks() const {
    QList<Track> out;
    out.reserve(totalTracks);
    appendDeepOrder(*this, out);
    return out;
}

FolderTree::FolderTree() : data_(std::make_shared<const Data>()) {}

FolderTree FolderTree::build(const QList<Track>& tracks) {
    FolderTree tree;
    if (tracks.isEmpty()) return tree;

    std::deque<BuildNode> storage;
    QHash<QString, BuildNode*> byPath;
    std::vector<BuildNode*> tops;
    QList<Track> loose;

    const std::function<BuildNode*(const QString&)> nodeFor = [&](const QString& path) -> BuildNode* {
        if (BuildNode* known = byPath.value(path, nullptr)) return known;
        BuildNode* node = &storage.emplace_back(BuildNode{path, {}, {}});
        byPath.insert(path, node);
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash > 0) {
            nodeFor(path.left(slash))->children.push_back(node);
        } else {
            tops.push_back(node);
        }
        return node;
    };
    for (const Track& t : tracks) {
        const qsizetype slash = t.filePath.lastIndexOf(QLatin1Char('/'));
        if (slash > 0) {
            nodeFor(t.filePath.left(slash))->tracks.append(t);
        } else {
            loose.append(t);
        }
    }

    // Cut a lone top folder without tracks of its own ("/home", "/home/user", "Music" ...).
    std::vector<BuildNode*> level = tops;
    while (loose.isEmpty() && level.size() == 1 && level.front()->tracks.isEmpty() &&
           !level.front()->children.empty()) {
        level = level.front()->children;
    }

    auto data = std::make_shared<Data>();
    for (const BuildNode* node : level) data->roots.append(freeze(*node));
    sortByName(data->roots);
    data->looseTracks = inFolderTrackOrder(loose);
    data->totalTracks = data->looseTracks.size();
    for (const FolderNode& root : data->roots) data->totalTracks += root.totalTracks;

    // Pointers into the finished tree, which never changes again.
    const std::function<void(const FolderNode&, const std::optional<QString>&)> index =
        [&](const FolderNode& node, const std::optional<QString>& parent) {
            data->nodesByPath.insert(node.path, &node);
            data->parentByPath.insert(node.path, parent);
            for (const FolderNode& child : node.children) index(child, node.path);
        };
    const Data& frozen = *data;
    for (const FolderNode& root : frozen.roots) index(root, std::nullopt);
    tree.data_ = std::move(data);
    return tree;
}

const FolderNode* FolderTree::nodeAt(const QString& path) const {
    return data_->nodesByPath.value(path, nullptr);
}

std::optional<QString> FolderTree::parentPathOf(const QString& path) const {
    return data_->parentByPath.value(path, std::nullopt);
}

QList<Track> FolderTree::allTracksInBrowseOrder() const {
    QList<Track> out;
    out.reserve(data_->totalTracks);
    for (const FolderNode& root : data_->roots) appendBrowseOrder(root, out);
    out.append(data_->looseTracks);
    return out;
}

}  // namespace torvelina::library
