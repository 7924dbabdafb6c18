#pragma once
// The stream addresses of one station item: the address it was chosen with, further addresses
// of the same stream and the fallback streams found for it.

#include <QString>
#include <QStringList>

namespace torvelina::playback {

struct StationAddresses {
    QString id;
    QStringList alternateStreamUrls;
    QStringList adaptiveFallbackPaths;

    // The id, the alternates, the fallbacks, each trimmed; empty and repeated entries dropped.
    QStringList candidatePaths() const {
        QStringList candidates;
        add(candidates, id);
        for (const QString& path : alternateStreamUrls) add(candidates, path);
        for (const QString& path : adaptiveFallbackPaths) add(candidates, path);
        return candidates;
    }

    bool operator==(const StationAddresses&) const = default;

private:
    static void add(QStringList& candidates, const QString& path) {
        const QString trimmed = path.trimmed();
        if (!trimmed.isEmpty() && !candidates.contains(trimmed)) candidates.push_back(trimmed);
    }
};

}  // namespace torvelina::playback
