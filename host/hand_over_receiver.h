#pragma once
// The running instance's end of the hand-over: announces itself when created (the ready event
// exists), listens once its window exists (the event is signalled), and passes each tagged message
// to a handler, like a copy-data window message. Only peers of the same user are heard.

#include "host/hand_over_messages.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include "platform/base/result.h"

#include <cstdint>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace host {

class HandOverReceiver : public QObject {
    Q_OBJECT
public:
    using MessageHandler = handover::MessageHandler;

    HandOverReceiver(std::string readyEventName, QString windowTitle, QObject* parent = nullptr);
    ~HandOverReceiver() override;

    void setMessageHandler(MessageHandler handler) { handler_ = std::move(handler); }
    // Starts listening: a waiting second start may now deliver. Fails when the socket cannot be made.
    torvelina::Result<void> signalReady();
    int rejectedPeers() const { return rejectedPeers_; }

private:
    void acceptPending();
    void readFrom(QLocalSocket* socket);

    std::string readyEventName_;
    QString windowTitle_;
    std::string runtimeDir_;
    MessageHandler handler_;
    QLocalServer* server_ = nullptr;
    int rejectedPeers_ = 0;
};

}  // namespace host
