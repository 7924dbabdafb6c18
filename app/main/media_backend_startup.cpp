#include "app/main/media_backend_startup.h"

#include "app/mpv_audio_backend/mpv_audio_backend.h"

namespace torvelina {
namespace {
MediaBackendStartupSettings& current() {
    static MediaBackendStartupSettings settings;
    return settings;
}
}  // namespace

void configureMediaPlayerBackend(const MediaBackendStartupSettings& settings) {
    current() = settings;
    using mpv::MpvAudioBackend;
    MpvAudioBackend::playerTitle = settings.playerTitle;
    MpvAudioBackend::bufferSize = settings.bufferSizeBytes;
    MpvAudioBackend::networkCacheEnabled = settings.networkCacheEnabled;
    MpvAudioBackend::networkCacheSeconds = settings.networkCacheSeconds;
    MpvAudioBackend::cachePauseWaitSeconds = settings.cachePauseWaitSeconds;
    MpvAudioBackend::cachePauseWaitLoadedSeconds = settings.cachePauseWaitLoadedSeconds;
    // libmpv loads with the first player it plays, off the road to the first frame; without it only
    // the native path plays, and that player reports why.
    MpvAudioBackend::ensureRegistered();
}

const MediaBackendStartupSettings& configuredMediaBackendSettings() { return current(); }

}  // namespace torvelina
