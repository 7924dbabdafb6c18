#pragma once
// Setting a damaged data file aside without ever deleting it: renamed to
// "<path>.broken-<epoch ms>", else copied there and the original removed. When neither works
// the file stays where it is and the caller decides what to do.

#include "platform/base/result.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace torvelina {

struct FileSetAsideOps {
    std::function<bool(const QString& from, const QString& to)> rename;
    std::function<bool(const QString& from, const QString& to)> copy;
    std::function<bool(const QString& path)> remove;

    static FileSetAsideOps system();
};

QString brokenFilePath(const QString& path, std::int64_t epochMs);

// The path the file now lies at.
Result<QString> setFileAside(const QString& path, std::int64_t epochMs,
                             const FileSetAsideOps& ops = FileSetAsideOps::system());

}  // namespace torvelina
