#pragma once
// What the audio engine is given for one queue entry: the address to play with its spare
// addresses, the tag texts for the media session and, for a CUE track, the clip bounds.

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace torvelina::playback {

struct PlaylistAudioItem {
    QString id;  // file path or stream address
    QStringList alternateStreamUrls;
    QStringList adaptiveFallbackPaths;
    bool isHls = false;
    QString title;
    QString artist;
    QString album;
    std::optional<QString> artUri;
    std::optional<std::chrono::milliseconds> clipStart;
    std::optional<std::chrono::milliseconds> clipEnd;

    bool operator==(const PlaylistAudioItem&) const = default;
};

}  // namespace torvelina::playback
