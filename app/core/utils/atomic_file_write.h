#pragma once
// Writes a file whole or not at all: the bytes go to a temporary file beside the target, which
// is renamed over the target only once complete. A crash mid-write leaves the target as it was
// (and at worst a stray temporary file), never a cut file under the real name.

#include "platform/base/result.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace torvelina {

enum class FileDurability { renameOnly, syncBeforeRename };

struct AtomicWriteOptions {
    FileDurability durability = FileDurability::renameOnly;
    // Runs after the temporary file is complete and before the rename: the moment a crash would
    // strike in the worst case. Tests throw from it.
    std::function<void()> beforeCommit;
};

Result<void> writeFileAtomically(const QString& path, const QByteArray& data,
                                 const AtomicWriteOptions& options = {});

}  // namespace torvelina
