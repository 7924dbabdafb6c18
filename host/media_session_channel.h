#pragma once
// The receiving end of "com.torvelina.audio/media_session": what the application reports of the
// player ("updateMetadata", "updatePlaybackState", "updateVolume", "hideNotification") goes to the
// desktop's media controls, and what those controls ask for comes back to the application as
// "mediaAction" calls on the same channel, whose answers are not awaited.

#include "host/mpris_service.h"
#include "platform/toolkit/binary_messenger.h"
#include "platform/toolkit/method_channel.h"

#include <functional>
#include <memory>

namespace host {

inline constexpr const char* kMediaSessionChannelName = "com.torvelina.audio/media_session";

class MediaSessionChannel {
public:
    MediaSessionChannel(toolkit::BinaryMessenger& messenger, std::function<void()> raiseWindow);
    ~MediaSessionChannel();
    MediaSessionChannel(const MediaSessionChannel&) = delete;
    MediaSessionChannel& operator=(const MediaSessionChannel&) = delete;

    const MprisService& service() const { return *service_; }

private:
    void handle(const toolkit::MethodCall& call, std::unique_ptr<toolkit::MethodResult> result);
    void sendAction(toolkit::EncodableMap action);

    toolkit::BinaryMessenger& messenger_;
    toolkit::MethodChannel channel_;
    std::unique_ptr<MprisService> service_;
};

}  // namespace host
