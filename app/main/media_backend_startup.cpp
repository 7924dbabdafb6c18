#include "app/main/media_backend_startup.h"

#include "app/core/logging/log.h"
#include "app/mpv_audio_backend/mpv_audio_backend.h"

#include <exception>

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
    // Without libmpv only the native path plays; start-up goes on.
    if (Result<MpvAudioBackend*> backend = MpvAudioBackend::ensureInitialized(); !backend)
        Log::warning(QStringLiteral("Медиаплеер недоступен"), QString::fromStdString(backend.errorMessage()));
}

const MediaBackendStartupSettings& configuredMediaBackendSettings() { return current(); }

}  // namespace torvelina
