#pragma once
// A shared cloud folder as the Yandex Disk public interface serves it, for the loopback HTTPS
// stand-in: folders by path (the top level is ""), each listed page by page as the reader asks,
// fresh download addresses, and files served by byte ranges. Tests and benchmarks fill the tree,
// then hand `answer` to the stand-in. UI thread only.

#include "support/https_stand_in.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

namespace testing_support {

struct StandInCloudEntry {
    QString name{};
    bool isFolder = false;
    QByteArray bytes{};
    // The listing gives the file's own address; without it the reader asks for a fresh one.
    bool direct = true;
    // The size the listing announces; the bytes' length when negative.
    qint64 listedSize = -1;
};

class YandexFolderStandIn {
public:
    struct Folder {
        QString name;
        QList<StandInCloudEntry> entries;
        // The wait before this folder's listing answers.
        int delayMs = 0;
    };

    explicit YandexFolderStandIn(const HttpsStandIn& server) : server_(server) {}

    // The folder at `path` ("" for the top level, else "/Sub" or "/Sub/Deeper").
    Folder& folder(const QString& path) { return folders_[path]; }
    // How many file reads asked for the file at `path`.
    int fileReads(const QString& path) const { return fileReads_.value(path); }
    int listings() const { return listings_; }
    // Set: every listing answers this status instead.
    int failWithStatus = 0;

    StandInAnswer answer(const StandInRequest& request) {
        if (request.path == QLatin1String("/v1/disk/public/resources")) return listing(request);
        if (request.path == QLatin1String("/v1/disk/public/resources/download")) {
            const QString path = request.queryValue(QStringLiteral("path"));
            if (!entryAt(path)) return StandInAnswer::withStatus(404);
            return StandInAnswer::json(
                QJsonDocument(QJsonObject{{QStringLiteral("href"), fileAddress(path)}}).toJson(QJsonDocument::Compact));
        }
        if (request.path.startsWith(QLatin1String("/files"))) {
            const QString path = request.path.mid(6);
            const StandInCloudEntry* entry = entryAt(path);
            if (!entry) return StandInAnswer::withStatus(404);
            ++fileReads_[path];
            return StandInAnswer::ranged(request, entry->bytes);
        }
        return StandInAnswer::withStatus(404);
    }

    QString fileAddress(const QString& path) const {
        return QStringLiteral("https://") + server_.authority() + QStringLiteral("/files") +
               QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    }

private:
    const StandInCloudEntry* entryAt(const QString& path) const {
        const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
        const auto folder = folders_.constFind(path.left(std::max<qsizetype>(cut, 0)));
        if (folder == folders_.constEnd()) return nullptr;
        for (const StandInCloudEntry& entry : folder->entries)
            if (entry.name == path.mid(cut + 1)) return &entry;
        return nullptr;
    }

    StandInAnswer listing(const StandInRequest& request) {
        ++listings_;
        if (failWithStatus) return StandInAnswer::withStatus(failWithStatus);
        const QString path = request.queryValue(QStringLiteral("path"));
        const auto found = folders_.constFind(path);
        if (found == folders_.constEnd()) return StandInAnswer::withStatus(404);
        const qsizetype offset = request.queryValue(QStringLiteral("offset")).toLongLong();
        const qsizetype limit = std::max<qsizetype>(1, request.queryValue(QStringLiteral("limit")).toLongLong());
        QJsonArray items;
        for (qsizetype i = offset; i < std::min(found->entries.size(), offset + limit); ++i) {
            const StandInCloudEntry& entry = found->entries[i];
            const QString entryPath = path + QLatin1Char('/') + entry.name;
            QJsonObject item{{QStringLiteral("type"), entry.isFolder ? QStringLiteral("dir") : QStringLiteral("file")},
                             {QStringLiteral("name"), entry.name},
                             {QStringLiteral("path"), entryPath}};
            if (!entry.isFolder) {
                item.insert(QStringLiteral("size"), entry.listedSize >= 0 ? entry.listedSize : qint64(entry.bytes.size()));
                if (entry.direct) item.insert(QStringLiteral("file"), fileAddress(entryPath));
            }
            items.append(item);
        }
        const QJsonObject page{{QStringLiteral("name"), found->name},
                               {QStringLiteral("_embedded"),
                                QJsonObject{{QStringLiteral("items"), items},
                                            {QStringLiteral("total"), qint64(found->entries.size())}}}};
        StandInAnswer answer = StandInAnswer::json(QJsonDocument(page).toJson(QJsonDocument::Compact));
        answer.delayMs = found->delayMs;
        return answer;
    }

    const HttpsStandIn& server_;
    QHash<QString, Folder> folders_;
    QHash<QString, int> fileReads_;
    int listings_ = 0;
};

}  // namespace testing_support
