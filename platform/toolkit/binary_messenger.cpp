#include "platform/toolkit/binary_messenger.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>

namespace toolkit {

struct BinaryReply::State {
    QPointer<QObject> home;  // the messenger: replies are delivered on its thread
    BinaryReplyCallback onReply;
    std::atomic<bool> answered{false};
};

void BinaryReply::operator()(const QByteArray& reply) const {
    if (!state_ || state_->answered.exchange(true)) return;
    auto state = state_;
    QObject* home = state->home.data();
    if (!home) return;  // the messenger is gone: nobody is left to hear the reply
    QMetaObject::invokeMethod(
        home,
        [state, reply] {
            if (state->onReply) state->onReply(reply);
        },
        Qt::QueuedConnection);
}

BinaryMessenger::BinaryMessenger(QObject* parent) : QObject(parent) {}
BinaryMessenger::~BinaryMessenger() {
    if (peer_) peer_->peer_ = nullptr;
}

void BinaryMessenger::connect(BinaryMessenger& a, BinaryMessenger& b) {
    a.peer_ = &b;
    b.peer_ = &a;
}

void BinaryMessenger::send(const QString& channel, const QByteArray& message, BinaryReplyCallback onReply) {
    // The reply comes back to this side; the message is handled on the other.
    QPointer<BinaryMessenger> receiver = peer_ ? peer_ : this;
    QPointer<BinaryMessenger> sender = this;
    QMetaObject::invokeMethod(
        this,
        [receiver, sender, channel, message, onReply = std::move(onReply)]() mutable {
            if (!receiver || !sender) return;
            receiver->deliver(channel, message, sender, std::move(onReply));
        },
        Qt::QueuedConnection);
}

void BinaryMessenger::deliver(const QString& channel, const QByteArray& message, BinaryMessenger* replyHome,
                              BinaryReplyCallback onReply) {
    BinaryReply reply;
    reply.state_ = std::make_shared<BinaryReply::State>();
    reply.state_->home = replyHome;
    reply.state_->onReply = std::move(onReply);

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
