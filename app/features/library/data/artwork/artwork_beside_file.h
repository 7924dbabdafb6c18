#pragma once
// The cover image lying beside an audio file: a picture with a cover name in the file's folder
// ("cover", then "folder", "front", ...), else the first ordinary picture by path, else the same
// search in an art sub-folder ("Covers", "Scans", ...).

#include <QHash>
#include <QString>

#include <optional>

namespace torvelina::library {

std::optional<QString> artworkBesideFile(const QString& audioPath);

// The same search, remembering each folder's answer: one batch of a scan asks once per folder,
// not once per file.
class ArtworkBesideFileSearch {
public:
    std::optional<QString> find(const QString& audioPath);

private:
    QHash<QString, std::optional<QString>> byFolder_;
};

}  // namespace torvelina::library
