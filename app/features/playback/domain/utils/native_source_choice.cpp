/*
 * Picks what the native engine plays: nativeSourceFor tries the queue item through nativeFileOf
 * and turns to the station only when that yields nothing. Whether a local file exists is left to
 * the caller's isFile.
 */
#include "app/features/playback/domain/utils/native_source_choice.h"

#include "app/features/playback/domain/utils/audio_source_classification.h"

namespace torvelina::playback {

std::optional<QString> nativeFileOf(const PlaylistAudioItem& item,
                                    const std::function<bool(const QString& path)>& isFile) {
    if (item.clipStart || item.clipEnd) return std::nullopt;
    // Spare addresses, fallback paths or HLS close only this remote branch; an item that has them
    // still goes through the local check below.
    if (item.alternateStreamUrls.isEmpty() && item.adaptiveFallbackPaths.isEmpty() && !item.isHls &&
        isSupportedNativeRemoteFileSource(item.id))
        return item.id;
    if (!isSupportedNativeDspSource(item.id)) return std::nullopt;
    // toLocalFile is empty for any scheme but file, and isFile is then asked about an empty path.
    const QString path = resolveAudioSourceUri(item.id).toLocalFile();
    if (!isFile(path)) return std::nullopt;
    return path;
}

std::optional<NativeSource> nativeSourceFor(const PlaylistAudioItem* currentItem,
                                            const std::optional<QString>& stationUrl,
                                            const std::function<bool(const QString& path)>& isFile) {
    if (currentItem)
        if (std::optional<QString> file = nativeFileOf(*currentItem, isFile))
            return NativeSource{NativeSource::Kind::file, *file};
    if (stationUrl && isSupportedNativeLiveSource(*stationUrl))
        return NativeSource{NativeSource::Kind::station, *stationUrl};
    return std::nullopt;
}

}  // namespace torvelina::playback
