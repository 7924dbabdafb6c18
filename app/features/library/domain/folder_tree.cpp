#include "app/features/library/domain/folder_tree.h"

#include "app/features/library/domain/library_path.h"
#include "app/features/library/domain/sort_order.h"

#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace torvelina::library {
namespace {

using playback::Track;

struct BuildNode {
    QString path;
    std::vector<BuildNode*> children;  // in the order first met
    std::vector<qsizetype> tracks;     // indices into the built list, in the order met
};

// Folder-track order of some tracks of `all`: natural order of the file names (ties keep their
// order), the songs of a CUE disc image gathered in start order at the place of the first.
QList<Track> inFolderTrackOrder(const QList<Track>& all, std::vector<qsizetype> indices) {
    std::vector<QString> keys(indices.size());
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const QString& path = all[indices[k]].filePath;
        keys[k] = naturalKeyOfName(QStringView(path).mid(lastSlashOf(path) + 1));
    }
    std::vector<std::size_t> order(indices.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

    QList<Track> out;
    out.reserve(qsizetype(indices.size()));
    QHash<QString, std::vector<qsizetype>> discs;
    for (std::size_t k : order) {
        const Track& t = all[indices[k]];
        if (t.cueStartMs) discs[t.filePath].push_back(indices[k]);
    }
    for (auto& songs : discs) {
        std::stable_sort(songs.begin(), songs.end(),
                         [&](qsizetype a, qsizetype b) { return *all[a].cueStartMs < *all[b].cueStartMs; });
    }
    for (std::size_t k : order) {
        const Track& t = all[indices[k]];
        if (!t.cueStartMs) {
            out.append(t);
            continue;
        }
        auto disc = discs.find(t.filePath);
        if (disc->empty()) continue;
        for (qsizetype song : *disc) out.append(all[song]);
        disc->clear();
    }
    return out;
}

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

FolderNode freeze(const BuildNode& build, const QList<Track>& all) {
    FolderNode node;
    node.path = build.path;
    node.name = folderName(build.path);
    node.children.reserve(qsizetype(build.children.size()));
    for (const BuildNode* child : build.children) node.children.append(freeze(*child, all));
    sortByName(node.children);
    node.tracks = inFolderTrackOrder(all, build.tracks);
    node.totalTracks = qsizetype(build.tracks.size());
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
    std::vector<qsizetype> all(std::size_t(tracks.size()));
    for (qsizetype i = 0; i < tracks.size(); ++i) all[std::size_t(i)] = i;
    return inFolderTrackOrder(tracks, std::move(all));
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
    std::vector<qsizetype> loose;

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
        if (slash <= 0) {
            loose.push_back(i);
            continue;
        }
        const QStringView folder = QStringView(path).first(slash);
        if (!lastNode || QStringView(lastNode->path) != folder) lastNode = nodeFor(folder.toString());
        lastNode->tracks.push_back(i);
    }

    // Cut a lone top folder without tracks of its own ("/home", "/home/user", "Music" ...).
    std::vector<BuildNode*> level = tops;
    while (loose.empty() && level.size() == 1 && level.front()->tracks.empty() &&
           !level.front()->children.empty()) {
        level = level.front()->children;
    }

    auto data = std::make_shared<Data>();
    for (const BuildNode* node : level) data->roots.append(freeze(*node, tracks));
    sortByName(data->roots);
    data->looseTracks = inFolderTrackOrder(tracks, loose);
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
    const auto found = data_->parentByPath.constFind(path);
    if (found == data_->parentByPath.cend()) return std::nullopt;
    return *found;
}

QList<Track> FolderTree::allTracksInBrowseOrder() const {
    QList<Track> out;
    out.reserve(data_->totalTracks);
    for (const FolderNode& root : data_->roots) appendBrowseOrder(root, out);
    out.append(data_->looseTracks);
    return out;
}

}  // namespace torvelina::library
