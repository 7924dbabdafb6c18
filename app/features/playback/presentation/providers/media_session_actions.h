#pragma once
// What the desktop's media controls ask of the player (media keys, the panel's now-playing widget,
// playerctl) arrives from the host as "mediaAction" calls on the media-session channel:
// {"action": "playPause" | "play" | "pause" | "next" | "previous" | "seek" (with "position" in
// ms) | "setVolume" (with "volume", 0..1)}. Each is handed to the player; unknown actions and
// actions without their value are refused.

#include "platform/toolkit/binary_messenger.h"
#include "platform/toolkit/encodable_value.h"
#include "platform/toolkit/method_channel.h"

#include <chrono>
#include <functional>
#include <memory>

namespace torvelina::playback {

struct MediaSessionHandlers {
    std::function<void()> playPause;
    std::function<void()> play;
    std::function<void()> pause;
    std::function<void()> next;
    std::function<void()> previous;
    std::function<void(std::chrono::milliseconds)> seek;
    std::function<void(double)> setVolume;
};

class MediaSessionActions {
public:
    // Without a messenger (a start-up without the host) nothing arrives.
    MediaSessionActions(toolkit::BinaryMessenger* messenger, MediaSessionHandlers handlers);
    MediaSessionActions(const MediaSessionActions&) = delete;
    MediaSessionActions& operator=(const MediaSessionActions&) = delete;

    // Hands one action to its handler; false when it names no action or lacks its value.
    static bool dispatch(const toolkit::EncodableMap& action, const MediaSessionHandlers& handlers);

private:
    MediaSessionHandlers handlers_;
    std::unique_ptr<toolkit::MethodChannel> channel_;
};

}  // namespace torvelina::playback
