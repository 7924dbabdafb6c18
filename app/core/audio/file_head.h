#pragma once
// The first bytes of a local file, for the parsers that read formats from a file's head.

#include <QByteArray>
#include <QString>

#include <optional>

namespace torvelina::audio {

// Up to `maxBytes` from the start of the file; none when it cannot be opened or read. The file is
// closed on every path. Blocks.
std::optional<QByteArray> readFileHead(const QString& path, qsizetype maxBytes);

}  // namespace torvelina::audio
