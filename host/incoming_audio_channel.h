#pragma once
// Paths the player is asked to open reach the application on "com.torvelina.audio/incoming".
// They wait in a queue until the application first asks for them; from then on each new path
// is pushed at once with "audioOpened".

#include "platform/toolkit/binary_messenger.h"
#include "platform/toolkit/encodable_value.h"
#include "platform/toolkit/method_channel.h"

#include <QString>
#include <QStringList>

namespace host {

inline constexpr const char* kIncomingAudioChannelName = "com.torvelina.audio/incoming";

class IncomingAudioChannel {
public:
    explicit IncomingAudioChannel(toolkit::BinaryMessenger& messenger);
    ~IncomingAudioChannel();
    IncomingAudioChannel(const IncomingAudioChannel&) = delete;
    IncomingAudioChannel& operator=(const IncomingAudioChannel&) = delete;

    // An empty path is ignored; before the application is ready the path waits in the queue.
    void addFile(const QString& path);

    bool ready() const { return ready_; }
    const QStringList& pending() const { return pending_; }

    // {"uri": the path as received, "title": the file name after the last '/' or '\'}.
    static toolkit::EncodableValue fileEntry(const QString& path);

private:
    void handle(const toolkit::MethodCall& call, std::unique_ptr<toolkit::MethodResult> result);
    void sendOpened(const QString& path);

    toolkit::BinaryMessenger& messenger_;
    toolkit::MethodChannel channel_;
    QStringList pending_;
    bool ready_ = false;
};

}  // namespace host
