/*
 * Opens a file, reads once from its start and cuts the buffer to the number of bytes that arrived.
 */
#include "app/core/audio/file_head.h"

#include <QFile>

namespace torvelina::audio {

std::optional<QByteArray> readFileHead(const QString& path, qsizetype maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray head(maxBytes, Qt::Uninitialized);
    const qint64 read = file.read(head.data(), maxBytes);
    if (read < 0) return std::nullopt;
    // The buffer starts uninitialized, so the unread tail has to go. An empty file gives an empty
    // array, not none.
    head.truncate(qsizetype(read));
    return head;
}

}  // namespace torvelina::audio
