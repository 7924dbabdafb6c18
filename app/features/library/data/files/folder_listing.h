#pragma once
// One folder's entries, without recursion, in code-unit order of their names (so every search
// over a listing gives the same answer on every file system).

#include "platform/base/result.h"

#include <QString>

#include <vector>

namespace torvelina::library {

enum class EntryKind { file, directory, link, other };

struct FolderEntry {
    QString name;
    EntryKind kind = EntryKind::other;  // of the entry itself: a link is not followed
};

Result<std::vector<FolderEntry>> listFolder(const QString& folder);

}  // namespace torvelina::library
