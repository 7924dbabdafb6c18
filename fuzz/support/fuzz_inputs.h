#pragma once
// What the targets share: the fuzz bytes in the forms the parsers take, and a private folder for
// parsers that read files.

#include "fuzz/support/fuzz_target.h"

#include <QByteArray>
#include <QString>

#include <string_view>

namespace torvelina::fuzz {

inline QByteArray asByteArray(Bytes bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}
inline std::string_view asText(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A folder of this process, on the RAM disk when there is one; removed when the process ends.
const QString& scratchFolder();
// Replaces the file with exactly these bytes; false when it cannot be written.
bool writeWholeFile(const QString& path, const QByteArray& bytes);
// The whole file, or an empty array when it cannot be read.
QByteArray readWholeFile(const QString& path);
// Removes every file of the scratch folder (targets start each input from an empty folder).
void clearScratchFolder();

}  // namespace torvelina::fuzz
