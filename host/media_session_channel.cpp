/*
 * Carries playback reports from the application to the MPRIS service, and the desktop's commands
 * back. A report is matched by method name in handle and changes the state the service holds; a
 * command leaves the service through its action sink and is encoded in sendAction. Both directions
 * share one channel name.
 */
#include "host/media_session_channel.h"

#include "platform/toolkit/standard_method_codec.h"

namespace host {

MediaSessionChannel::MediaSessionChannel(toolkit::BinaryMessenger& messenger, std::function<void()> raiseWindow)
    : messenger_(messenger), channel_(messenger, QString::fromLatin1(kMediaSessionChannelName)) {
    // Built before the handler is set, because handle dereferences service_.
    service_ = std::make_unique<MprisService>([this](toolkit::EncodableMap action) { sendAction(std::move(action)); },
                                              std::move(raiseWindow));
    channel_.setMethodCallHandler(
        [this](const toolkit::MethodCall& call, std::unique_ptr<toolkit::MethodResult> result) {
            handle(call, std::move(result));
        });
}

// The handler captures this, so it is detached before service_ and channel_ are destroyed.
MediaSessionChannel::~MediaSessionChannel() { channel_.setMethodCallHandler(nullptr); }

void MediaSessionChannel::handle(const toolkit::MethodCall& call, std::unique_ptr<toolkit::MethodResult> result) {
    static const toolkit::EncodableMap kNoArguments;
    const toolkit::EncodableMap* arguments = call.arguments.map();
    // Arguments that are not a map are read as an empty one, so a bare updateMetadata still counts
    // as a new, untitled track.
    const toolkit::EncodableMap& map = arguments ? *arguments : kNoArguments;
    if (call.method == "updateMetadata") {
        service_->applyMetadata(map);
    } else if (call.method == "updatePlaybackState") {
        service_->applyPlaybackState(map);
    } else if (call.method == "updateVolume") {
        const toolkit::EncodableValue* volume = map.find("volume");
        // A missing volume, or one not held as a double, is answered with bad_args and leaves the
        // state as it was.
        const double* value = volume ? volume->getIf<double>() : nullptr;
        if (!value) return result->error("bad_args", "updateVolume needs a volume");
        service_->applyVolume(*value);
    } else if (call.method == "hideNotification") {
        service_->clear();
    } else {
        return result->notImplemented();
    }
    result->success();
}

void MediaSessionChannel::sendAction(toolkit::EncodableMap action) {
    const auto bytes = toolkit::StandardMethodCodec::encodeMethodCall({"mediaAction", std::move(action)});
    messenger_.send(channel_.name(), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<qsizetype>(bytes.size())));
}

}  // namespace host
