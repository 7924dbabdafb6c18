#pragma once
// One entry of a listed cloud folder: a sub-folder or a file, with the reader's own address of it
// (handed back to list the sub-folder or to ask for a fresh download link of the file).

#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina {

struct CloudItem {
    QString name;
    // The reader's address of the entry inside the shared folder; its meaning differs per reader.
    QString path;
    // A direct download address when the listing gives one; never for folders.
    std::optional<QString> file;
    std::int64_t size = 0;
    bool isFolder = false;

    // ".flac" for "Track.FLAC": from the last dot, lower-cased. Empty when the name has no dot,
    // when its only dot is the first character, or when more than 5 characters follow the dot.
    QString extension() const;

    bool operator==(const CloudItem&) const = default;
};

}  // namespace torvelina
