#pragma once
// The cover of a folder whose audio file a CUE sheet splits into songs: a picture named like a
// cover, else the first ordinary picture by path, else the same in an art sub-folder. Unlike the
// search beside a single file it takes pictures of any size and follows no links.

#include <QString>

#include <optional>

namespace torvelina::library {

std::optional<QString> findFolderArtwork(const QString& folder);

}  // namespace torvelina::library
