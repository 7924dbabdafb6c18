/*
 * Builds and parses the tagged hand-over messages: an eight-byte head of tag and size, then the
 * data. serveMessages only peeks at the head and consumes nothing until the whole message is
 * there, so it can simply be called again whenever more bytes arrive.
 */
#include "host/hand_over_messages.h"

#include "host/hand_over_protocol.h"
#include "host/process_identity.h"

namespace host::handover {

std::optional<std::string> pathMessage(const QString& path) {
    // Two bytes per UTF-16 unit in memory order, which is little-endian on a little-endian host. A
    // path of two units gives 4 bytes plus the 2 of the zero, so the size field says 6.
    std::string data(reinterpret_cast<const char*>(path.utf16()), static_cast<std::size_t>(path.size()) * 2);
    data.append(2, '\0');
    if (data.size() > kMaxDataBytes) return std::nullopt;
    std::string message;
    putUint32(message, kHandOverTag);
    putUint32(message, static_cast<std::uint32_t>(data.size()));
    return message + data;
}

bool serveMessages(QIODevice& device, const MessageHandler& handler) {
    for (;;) {
        if (device.bytesAvailable() < 8) return true;
        const QByteArray head = device.peek(8);
        const auto* bytes = reinterpret_cast<const unsigned char*>(head.constData());
        const std::uint32_t tag = getUint32(bytes);
        const std::uint32_t size = getUint32(bytes + 4);
        // Judged from the head alone, so an oversized message is refused without waiting for its
        // data.
        if (size > kMaxDataBytes) return false;
        if (device.bytesAvailable() < 8 + static_cast<qint64>(size)) return true;
        device.read(8);
        const QByteArray data = device.read(size);
        const std::uint8_t answer = handler ? handler(tag, data) : 0;
        device.write(reinterpret_cast<const char*>(&answer), 1);
    }
}

std::optional<QString> pathOf(std::uint32_t tag, const QByteArray& data) {
    if (tag != kHandOverTag || data.size() <= 1) return std::nullopt;
    QString path(reinterpret_cast<const QChar*>(data.constData()), data.size() / 2);
    if (const auto zero = path.indexOf(QChar(u'\0')); zero >= 0) path.truncate(zero);
    return path;
}

}  // namespace host::handover
