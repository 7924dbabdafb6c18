#pragma once
// One saved link of the cloud shelf: its display name, the link as the user gave it (the entry's
// identity, compared exactly), when it was added and how many songs the folder's top level held
// the last time it was read (0: not known).

#include <QString>

#include <cstdint>

namespace torvelina::cloud {

struct CloudShelfEntry {
    QString name;
    QString url;
    std::int64_t addedAtMs = 0;
    std::int64_t lastSongCount = 0;

    bool operator==(const CloudShelfEntry&) const = default;
};

}  // namespace torvelina::cloud
