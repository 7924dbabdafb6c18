/*
 * Carries paths to the application over a method channel, with ready_ as the switch between
 * queueing and pushing. The first consumeIncomingAudio call sets it, answers with the oldest
 * waiting path and pushes the others; it is not reset, so from then on addFile sends directly.
 */
#include "host/incoming_audio_channel.h"

#include "host/utf_text.h"
#include "platform/toolkit/standard_method_codec.h"

#include <QRegularExpression>

#include <utility>

namespace host {

IncomingAudioChannel::IncomingAudioChannel(toolkit::BinaryMessenger& messenger)
    : messenger_(messenger), channel_(messenger, QString::fromLatin1(kIncomingAudioChannelName)) {
    channel_.setMethodCallHandler(
        [this](const toolkit::MethodCall& call, std::unique_ptr<toolkit::MethodResult> result) {
            handle(call, std::move(result));
        });
}

// The handler captures this, so it is taken off the channel before the object goes.
IncomingAudioChannel::~IncomingAudioChannel() { channel_.setMethodCallHandler(nullptr); }

toolkit::EncodableValue IncomingAudioChannel::fileEntry(const QString& path) {
    const auto separator = path.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]")));
    // "/music/a.flac" gives the title "a.flac"; a path without a separator is its own title.
    const QString title = separator < 0 ? path : path.mid(separator + 1);
    return toolkit::EncodableMap{{"uri", utf8Strict(path)}, {"title", utf8Strict(title)}};
}

void IncomingAudioChannel::addFile(const QString& path) {
    if (path.isEmpty()) return;
    if (ready_)
        sendOpened(path);
    else
        pending_.append(path);
}

void IncomingAudioChannel::handle(const toolkit::MethodCall& call,
                                  std::unique_ptr<toolkit::MethodResult> result) {
    if (call.method != "consumeIncomingAudio") return result->notImplemented();
    ready_ = true;
    // With nothing waiting the answer is a success without a value.
    if (pending_.isEmpty()) return result->success();
    const QString first = pending_.takeFirst();
    // The queue is emptied before anything is sent, so a call arriving meanwhile cannot deliver a
    // path twice. With A, B and C waiting, A is the answer, and B and C follow in that order.
    const QStringList rest = std::exchange(pending_, {});
    result->success(fileEntry(first));
    for (const QString& path : rest) sendOpened(path);
}

void IncomingAudioChannel::sendOpened(const QString& path) {
    // No answer is expected: whatever the application replies is ignored.
    const auto bytes = toolkit::StandardMethodCodec::encodeMethodCall({"audioOpened", fileEntry(path)});
    messenger_.send(channel_.name(), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<qsizetype>(bytes.size())));
}

}  // namespace host
