#include "platform/toolkit/binary_messenger.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <utility>

namespace toolkit {

struct BinaryReply::State {
    QPointer<BinaryMessenger> home;  // the sending messenger: replies are delivered on its thread
    std::uint64_t replyId = 0;
    std::atomic<bool> answered{false};
};

void BinaryReply::operator()(const QByteArray& reply) const {
    if (!state_ || state_->answered.exchange(true)) return;
    auto state = state_;
    BinaryMessenger* home = state->home.data();
    if (!home) return;  // the messenger is gone: it has answered its callers itself
    QMetaObject::invokeMethod(
        home,
        [state, reply] {
            if (BinaryMessenger* messenger = state->home.data())
                messenger->finishReply(state->replyId, reply);
        },
        Qt::QueuedConnection);
}

BinaryMessenger::BinaryMessenger(QObject* parent) : QObject(parent) {}

BinaryMessenger::~BinaryMessenger() {
    if (peer_) peer_->peer_ = nullptr;
    // Calls still waiting end with "no implementation". A caller that sends again while it ends is
    // answered in the next round; a few rounds settle any chain of calls.
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds && !pendingReplies_.empty(); ++round) {
        auto waiting = std::exchange(pendingReplies_, {});
        for (auto& [id, onReply] : waiting) onReply(QByteArray());
    }
    pendingReplies_.clear();
}

void BinaryMessenger::connect(BinaryMessenger& a, BinaryMessenger& b) {
    a.peer_ = &b;
    b.peer_ = &a;
}

void BinaryMessenger::send(const QString& channel, const QByteArray& message, BinaryReplyCallback onReply) {
    const std::uint64_t replyId = ++nextReplyId_;
    if (onReply) pendingReplies_.emplace(replyId, std::move(onReply));
    // The reply comes back to this side; the message is handled on the other.
    QPointer<BinaryMessenger> receiver = peer_ ? peer_ : this;
    QPointer<BinaryMessenger> sender = this;
    QMetaObject::invokeMethod(
        this,
        [receiver, sender, channel, message, replyId] {
            if (!sender) return;
            if (!receiver) {
                sender->finishReply(replyId, QByteArray());  // nobody on the other side any more
                return;
            }
            receiver->deliver(channel, message, sender, replyId);
        },
        Qt::QueuedConnection);
}

void BinaryMessenger::finishReply(std::uint64_t replyId, const QByteArray& reply) {
    const auto found = pendingReplies_.find(replyId);
    if (found == pendingReplies_.end()) return;
    BinaryReplyCallback onReply = std::move(found->second);
    pendingReplies_.erase(found);
    onReply(reply);
}

void BinaryMessenger::deliver(const QString& channel, const QByteArray& message, BinaryMessenger* replyHome,
                              std::uint64_t replyId) {
    BinaryReply reply;
    reply.state_ = std::make_shared<BinaryReply::State>();
    reply.state_->home = replyHome;
    reply.state_->replyId = replyId;

    const auto it = handlers_.constFind(channel);
    if (it == handlers_.constEnd()) {
        reply(QByteArray());
        return;
    }
    // Copy: the handler may replace itself while it runs.
    BinaryMessageHandler handler = it.value();
    handler(message, reply);
}

void BinaryMessenger::setMessageHandler(const QString& channel, BinaryMessageHandler handler) {
    if (handler)
        handlers_.insert(channel, std::move(handler));
    else
        handlers_.remove(channel);
}

bool BinaryMessenger::hasMessageHandler(const QString& channel) const { return handlers_.contains(channel); }

}  // namespace toolkit
