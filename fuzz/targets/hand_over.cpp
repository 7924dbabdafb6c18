// What a second start writes to the running instance's socket: any bytes are taken as whole
// tagged messages, each answered with one byte, or refuse the peer; a path taken from a message
// holds no zero and arrives unchanged when sent again the way a second start sends it.

#include "fuzz/support/fuzz_inputs.h"
#include "host/hand_over_messages.h"

#include <QIODevice>

#include <vector>

namespace {

// A socket stand-in: reads come from the peer's bytes, writes are kept apart.
class PeerBytes : public QIODevice {
public:
    explicit PeerBytes(QByteArray incoming) : incoming_(std::move(incoming)) { open(QIODevice::ReadWrite); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return incoming_.size() - read_ + QIODevice::bytesAvailable(); }
    const QByteArray& written() const { return written_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = std::min(maxSize, incoming_.size() - read_);
        std::copy_n(incoming_.constData() + read_, count, data);
        read_ += count;
        return count;
    }
    qint64 writeData(const char* data, qint64 size) override {
        written_.append(data, size);
        return size;
    }

private:
    QByteArray incoming_;
    qint64 read_ = 0;
    QByteArray written_;
};

std::vector<QString> serve(PeerBytes& peer, bool& peerRefused) {
    std::vector<QString> paths;
    int messages = 0;
    peerRefused = !host::handover::serveMessages(peer, [&](std::uint32_t tag, const QByteArray& data) {
        ++messages;
        const auto path = host::handover::pathOf(tag, data);
        if (path && !path->isEmpty()) paths.push_back(*path);
        return std::uint8_t(path ? 1 : 0);
    });
    TORVELINA_FUZZ_EXPECT(peer.written().size() == messages);
    return paths;
}

}  // namespace

TORVELINA_FUZZ_TARGET(hand_over) {
    PeerBytes peer(torvelina::fuzz::asByteArray(bytes));
    bool refused = false;
    const std::vector<QString> paths = serve(peer, refused);

    QByteArray resent;
    for (const QString& path : paths) {
        TORVELINA_FUZZ_EXPECT(!path.contains(QChar(u'\0')));
        const auto message = host::handover::pathMessage(path);
        TORVELINA_FUZZ_EXPECT(message.has_value());
        resent.append(message->data(), qsizetype(message->size()));
    }
    PeerBytes again(resent);
    const std::vector<QString> arrived = serve(again, refused);
    TORVELINA_FUZZ_EXPECT(!refused);
    TORVELINA_FUZZ_EXPECT(arrived == paths);
}
