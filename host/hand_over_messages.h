#pragma once
// The tagged messages of the hand-over as bytes: how a second start writes a path, how the running
// instance takes whole messages off its socket and answers each, and how a message becomes a path.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace host::handover {

// Answer byte for one message: 1 for a hand-over that was taken, 0 otherwise.
using MessageHandler = std::function<std::uint8_t(std::uint32_t tag, const QByteArray& data)>;

// Tag, byte count, then the path as UTF-16LE with its terminating zero; none when the path is
// longer than a message may be.
std::optional<std::string> pathMessage(const QString& path);

// Takes every whole message waiting on `device` and writes the handler's answer byte to it; the
// start of a message stays on the device until the rest arrives. False when a message announces
// more bytes than a path can take: the peer is to be cut off.
bool serveMessages(QIODevice& device, const MessageHandler& handler);

// The path a hand-over message carries, up to its first zero (an odd last byte is ignored); none
// for another tag or a message of one byte or less.
std::optional<QString> pathOf(std::uint32_t tag, const QByteArray& data);

}  // namespace host::handover
