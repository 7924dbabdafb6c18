#pragma once
// The shelf's stored form: a compact JSON array of {"name", "url", "addedAtMs", "lastSongCount"}
// objects, newest first. Reading drops elements without a usable link and never truncates;
// writing keeps at most kMaxEntries.

#include "app/features/cloud/domain/cloud_shelf_entry.h"

#include <QList>
#include <QString>

#include <optional>

namespace torvelina::cloud {

struct CloudShelfRead {
    QList<CloudShelfEntry> entries;
    // Set when the stored text is not a JSON array: the text as found, kept aside before a write.
    std::optional<QString> damaged;
};

class CloudShelfCodec {
public:
    static constexpr qsizetype kMaxEntries = 1000;

    // Entries sorted by added time, newest first. Empty text reads as an empty shelf.
    static CloudShelfRead decode(const QString& text);
    // The first kMaxEntries entries, in list order.
    static QString encode(const QList<CloudShelfEntry>& entries);
};

}  // namespace torvelina::cloud
