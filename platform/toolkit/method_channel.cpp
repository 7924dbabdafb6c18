/*
 * Carries method calls over a binary messenger as bytes, for both the calling and the answering
 * side. A call is encoded first; a coroutine then sends it, sleeps until the reply comes and
 * decodes that into an outcome. On the answering side, a lambda registered with the messenger
 * decodes each message and hands it to the handler together with a MethodResult that holds the
 * reply. The coroutines and the lambda work on copies of the channel's fields, so they never reach
 * back into the channel object.
 */
#include "platform/toolkit/method_channel.h"

#include "platform/toolkit/standard_method_codec.h"

#include <QDebug>

#include <coroutine>
#include <exception>

namespace toolkit {

namespace {

// A view, not a copy: the QByteArray must outlive its use.
std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// Suspends until the messenger delivers the reply (always on the messenger's thread).
struct ReplyAwaiter {
    QPointer<BinaryMessenger> messenger;
    QString channel;
    QByteArray message;
    // Shared with the callback, so the reply has a place to land that does not depend on the
    // awaiter's address.
    std::shared_ptr<QByteArray> reply = std::make_shared<QByteArray>();

    bool await_ready() const noexcept { return messenger.isNull(); }  // no messenger: nobody answers
    void await_suspend(std::coroutine_handle<> caller) {
        messenger->send(channel, message, [reply = reply, caller](const QByteArray& bytes) {
            *reply = bytes;
            // The bytes must be stored before this, as resuming runs await_resume, which reads
            // them.
            caller.resume();
        });
    }
    QByteArray await_resume() const { return *reply; }
};

// Parameters are taken by value because the coroutine frame must keep them after the caller has
// returned.
QCoro::Task<MethodCallOutcome> call(QPointer<BinaryMessenger> messenger, QString channel,
                                    QByteArray message) {
    // A named awaiter: g++ 12 mishandles the lifetime of temporaries inside co_await expressions.
    ReplyAwaiter awaiter{messenger, channel, message};
    const QByteArray reply = co_await awaiter;
    // Tested before decoding: decodeEnvelope reports an empty buffer as an error, which would turn
    // "not implemented" into "malformed_reply".
    if (reply.isEmpty()) co_return MethodNotImplemented{};
    auto outcome = StandardMethodCodec::decodeEnvelope(bytesOf(reply));
    if (!outcome) co_return MethodError{"malformed_reply", outcome.errorMessage(), {}};
    co_return std::move(outcome).value();
}

QByteArray encodedCall(std::string method, EncodableValue arguments) {
    const auto bytes =
        StandardMethodCodec::encodeMethodCall(MethodCall{std::move(method), std::move(arguments)});
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QCoro::Task<torvelina::Result<EncodableValue>> callForValue(QPointer<BinaryMessenger> messenger,
                                                            QString channel, std::string method,
                                                            QByteArray message) {
    MethodCallOutcome outcome = co_await call(messenger, channel, std::move(message));
    // Some calls are polled many times a second: the channel's name is spelled out only for the
    // text of a call nobody handles.
    const std::string name = outcome.isNotImplemented() ? channel.toStdString() : std::string();
    co_return std::move(outcome).valueOrError(method, name);
}

}  // namespace

MethodChannel::MethodChannel(BinaryMessenger& messenger, QString name)
    : messenger_(&messenger), name_(std::move(name)) {}

MethodChannel::~MethodChannel() {
    // Without the flag, a channel used only for calling would clear a handler that another channel
    // object set under the same name.
    if (handlerInstalled_ && messenger_) messenger_->setMessageHandler(name_, {});
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
    if (!messenger_) return;
    // Must be read before the handler is moved into the lambda below.
    handlerInstalled_ = static_cast<bool>(handler);
    if (!handler) {
        messenger_->setMessageHandler(name_, {});
        return;
    }
    messenger_->setMessageHandler(name_, [handler = std::move(handler), name = name_](
                                             const QByteArray& message, const BinaryReply& reply) {
        auto result = std::make_unique<MethodResult>(reply);
        auto decoded = StandardMethodCodec::decodeMethodCall(bytesOf(message));
        if (!decoded) return;  // the result, dropped unanswered, answers "not implemented"
        try {
            // If the handler throws while it still holds the result as its parameter, unwinding
            // destroys the result, and that sends the answer.
            handler(decoded.value(), std::move(result));
        } catch (const std::exception& error) {
            qWarning().noquote() << "Channel" << name << "handler failed:" << error.what();
        } catch (...) {
            qWarning().noquote() << "Channel" << name << "handler failed";
        }
    });
}

QCoro::Task<MethodCallOutcome> MethodChannel::invokeMethod(std::string method,
                                                           EncodableValue arguments) const {
    return call(messenger_, name_, encodedCall(std::move(method), std::move(arguments)));
}

QCoro::Task<torvelina::Result<EncodableValue>> MethodChannel::invokeMethodForValue(
    std::string method, EncodableValue arguments) const {
    // The method is copied here, not moved, since the next line still needs it for the error text.
    QByteArray message = encodedCall(method, std::move(arguments));
    return callForValue(messenger_, name_, std::move(method), std::move(message));
}

}  // namespace toolkit
