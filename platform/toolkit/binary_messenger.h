#pragma once
// Named channels between the host and the application, both living in this process.
// Each side has its own messenger and the two are connected: what one side sends reaches the
// handlers the other side installed, so both may use the same channel name for their own
// handlers (the host answers the application's calls, the application answers the host's).
// A messenger that is not connected talks to itself, which single-sided tests use.
// Messages are delivered on the messengers' (UI) thread, never inline with the send; a handler
// may answer later and from any thread: the reply is posted back to the UI thread. The sending
// messenger keeps every call that waits for its reply: when it goes, each still waiting gets "no
// implementation", so no caller waits forever on a reply that can no longer come.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace toolkit {

// The reply to a message. An empty byte array means "no implementation" (no handler on the
// channel, or a handler that declined), as the standard channels read it.
using BinaryReplyCallback = std::function<void(const QByteArray& reply)>;

// Handed to a message handler. Copyable and callable from any thread; only the first call counts.
class BinaryReply {
public:
    BinaryReply() = default;
    void operator()(const QByteArray& reply) const;
    explicit operator bool() const { return static_cast<bool>(state_); }

private:
    friend class BinaryMessenger;
    struct State;
    std::shared_ptr<State> state_;
};

using BinaryMessageHandler = std::function<void(const QByteArray& message, const BinaryReply& reply)>;

class BinaryMessenger : public QObject {
    Q_OBJECT
public:
    explicit BinaryMessenger(QObject* parent = nullptr);
    ~BinaryMessenger() override;

    // Sends a message; `onReply` (optional) runs on the messenger's thread with the reply.
    // Callable from the messenger's thread only, like the toolkit's own messenger.
    void send(const QString& channel, const QByteArray& message, BinaryReplyCallback onReply = {});

    // Connects two messengers as the two ends of the same channels. They must outlive each other's
    // use or be disconnected first (destruction disconnects).
    static void connect(BinaryMessenger& a, BinaryMessenger& b);

    // Installs or, with an empty handler, removes the handler of a channel.
    void setMessageHandler(const QString& channel, BinaryMessageHandler handler);
    bool hasMessageHandler(const QString& channel) const;

private:
    friend class BinaryReply;
    void deliver(const QString& channel, const QByteArray& message, BinaryMessenger* replyHome,
                 std::uint64_t replyId);
    // Runs and forgets the waiting reply callback of a call; a second answer finds nothing.
    void finishReply(std::uint64_t replyId, const QByteArray& reply);

    QHash<QString, BinaryMessageHandler> handlers_;
    BinaryMessenger* peer_ = nullptr;
    std::map<std::uint64_t, BinaryReplyCallback> pendingReplies_;
    std::uint64_t nextReplyId_ = 0;
};

}  // namespace toolkit
