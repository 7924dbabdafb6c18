#pragma once
// Which source the native engine plays for the audio engine front: the current queue item as a
// file when the native engine can play it, or else the station the front was asked to open.

#include "app/features/playback/domain/entities/playlist_audio_item.h"

#include <QString>

#include <functional>
#include <optional>

namespace torvelina::playback {

struct NativeSource {
    enum class Kind { file, station };
    Kind kind = Kind::file;
    QString address;  // a local path or an http(s) address
    bool operator==(const NativeSource&) const = default;
};

// The native file of a queue item: an http(s) file with a native extension and no spare
// addresses as it is, a local file with a native extension as its path when `isFile` finds it
// there. A clipped item (a CUE track) has none: the native engine has no clip end and would play
// the whole file from a clip-relative position.
std::optional<QString> nativeFileOf(const PlaylistAudioItem& item,
                                    const std::function<bool(const QString& path)>& isFile);

// The current item's native file, else the station when the native engine can open it.
std::optional<NativeSource> nativeSourceFor(const PlaylistAudioItem* currentItem,
                                            const std::optional<QString>& stationUrl,
                                            const std::function<bool(const QString& path)>& isFile);

}  // namespace torvelina::playback
