#pragma once
// Two pieces of playback the root view keeps in step with the current track: the loudness
// gain of its file, and the embedded artwork of a cloud track. Both react to changes only,
// never to the track found when the root view is built. A found picture is given again when a
// later state of the same track comes with the artwork it had before: the player's load publishes the track it began
// with once the engine has opened it, which may be after the picture arrived.

#include "app/features/playback/domain/entities/player_state.h"
#include "app/features/playback/domain/entities/track.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace torvelina {

class PlaybackFollowUps : public QObject {
    Q_OBJECT
public:
    struct Services {
        // Sends the gain for a path (0 dB for none) to the engine; not awaited.
        std::function<void(const std::optional<QString>& filePath)> applyLoudnessForPath;
        // Finds the embedded artwork of a cloud track; calls back with its path or none.
        std::function<void(const playback::Track& track, std::function<void(std::optional<QString>)> done)>
            resolveCloudArtwork;
        std::function<void(const QString& artworkPath, const QSet<QString>& trackIds)> updateAlbumArtwork;
    };

    PlaybackFollowUps(Services services, const playback::PlayerState& initial, QObject* parent = nullptr);

    // Every published player state goes through here.
    void onPlayerState(const playback::PlayerState& state);

private:
    void followCloudArtwork(const std::optional<playback::Track>& track);
    void keepCloudArtwork(const playback::PlayerState& state);

    Services services_;
    std::optional<QString> filePath_;
    std::optional<QString> trackId_;
    // The last cloud track whose picture was found: the picture's path, and the artwork path the
    // track had before it.
    struct FoundCloudArtwork {
        QString id;
        QString path;
        std::optional<QString> before;
    };
    std::optional<FoundCloudArtwork> cloudArtwork_;
};

}  // namespace torvelina
