#pragma once
// The media-player back-end's static settings that start-up sets before anything plays.

#include <QString>

#include <cstdint>

namespace torvelina {

struct MediaBackendStartupSettings {
    QString playerTitle = QStringLiteral("Torvelina Audio");
    std::int64_t bufferSizeBytes = 33554432;  // 32 MiB forward and backward
    bool networkCacheEnabled = true;
    int networkCacheSeconds = 20;
    int cachePauseWaitSeconds = 2;
    int cachePauseWaitLoadedSeconds = 7;
};

// Seam for the media-player back-end: sets its static settings and initialises it. An error
// here is not turned into the start-up error screen.
void configureMediaPlayerBackend(const MediaBackendStartupSettings& settings);

// What the last call handed over.
const MediaBackendStartupSettings& configuredMediaBackendSettings();

}  // namespace torvelina
