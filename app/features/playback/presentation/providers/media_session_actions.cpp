/*
 * Turns method calls from the host into calls on a set of player callbacks. The constructor
 * registers a channel handler that checks the method name and the argument map, then passes the
 * map to the static dispatch(). The bool that comes back decides between a success and an error
 * reply.
 */
#include "app/features/playback/presentation/providers/media_session_actions.h"

#include "app/core/services/media_session_service.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace torvelina::playback {

MediaSessionActions::MediaSessionActions(toolkit::BinaryMessenger* messenger, MediaSessionHandlers handlers)
    : handlers_(std::move(handlers)) {
    if (!messenger) return;
    channel_ = std::make_unique<toolkit::MethodChannel>(*messenger, QString::fromLatin1(kMediaSessionChannel));
    // The lambda keeps `this`, so the object must stay at one address; the deleted copy operations
    // ensure that.
    channel_->setMethodCallHandler(
        [this](const toolkit::MethodCall& call, std::unique_ptr<toolkit::MethodResult> result) {
            const toolkit::EncodableMap* action = call.arguments.map();
            if (call.method != "mediaAction" || !action) return result->notImplemented();
            if (!dispatch(*action, handlers_)) return result->error("bad_args", "unknown media action");
            result->success();
        });
}

bool MediaSessionActions::dispatch(const toolkit::EncodableMap& action, const MediaSessionHandlers& handlers) {
    const toolkit::EncodableValue* nameValue = action.find("action");
    const std::string* name = nameValue ? nameValue->text() : nullptr;
    if (!name) return false;
    // Gives true even for an empty handler: the result says that the action was understood, not
    // that something ran.
    const auto run = [](const std::function<void()>& handler) {
        if (handler) handler();
        return true;
    };
    const std::string_view n = *name;
    if (n == "playPause") return run(handlers.playPause);
    if (n == "play") return run(handlers.play);
    if (n == "pause") return run(handlers.pause);
    if (n == "next") return run(handlers.next);
    if (n == "previous") return run(handlers.previous);
    if (n == "seek") {
        const toolkit::EncodableValue* position = action.find("position");
        const std::optional<std::int64_t> ms = position ? position->integer() : std::nullopt;
        if (!ms || *ms < 0) return false;
        if (handlers.seek) handlers.seek(std::chrono::milliseconds(*ms));
        return true;
    }
    if (n == "setVolume") {
        const toolkit::EncodableValue* volume = action.find("volume");
        const double* value = volume ? volume->getIf<double>() : nullptr;
        // std::clamp would let NaN through, so non-finite values are refused first; after that 1.4
        // becomes 1.0 and -0.2 becomes 0.0.
        if (!value || !std::isfinite(*value)) return false;
        if (handlers.setVolume) handlers.setVolume(std::clamp(*value, 0.0, 1.0));
        return true;
    }
    return false;
}

}  // namespace torvelina::playback
