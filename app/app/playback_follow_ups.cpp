#include "app/app/playback_follow_ups.h"

#include <QPointer>

namespace torvelina {

namespace {

std::optional<QString> filePathOf(const playback::PlayerState& state) {
    if (const auto& track = state.currentTrack()) return track->filePath;
    return std::nullopt;
}

std::optional<QString> idOf(const playback::PlayerState& state) {
    if (const auto& track = state.currentTrack()) return track->id;
    return std::nullopt;
}

}  // namespace

PlaybackFollowUps::PlaybackFollowUps(Services services, const playback::PlayerState& initial, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      filePath_(filePathOf(initial)),
      trackId_(idOf(initial)) {}

void PlaybackFollowUps::onPlayerState(const playback::PlayerState& state) {
    const std::optional<QString> path = filePathOf(state);
    if (path != filePath_) {
        filePath_ = path;
        if (services_.applyLoudnessForPath) services_.applyLoudnessForPath(path);
    }
    const std::optional<QString> id = idOf(state);
    if (id != trackId_) {
        trackId_ = id;
        if (id && id->startsWith(QLatin1String("cloud:"))) followCloudArtwork(state.currentTrack());
    }
}

// The track of the state being published: the player's stored state may not hold it yet.
void PlaybackFollowUps::followCloudArtwork(const std::optional<playback::Track>& track) {
    if (!services_.resolveCloudArtwork || !track) return;
    const QString id = track->id;
    // The artwork belongs to this track's queue entries even when the user has moved on.
    QPointer<PlaybackFollowUps> self(this);
    services_.resolveCloudArtwork(*track, [self, id](std::optional<QString> path) {
        if (!self || !path || !self->services_.updateAlbumArtwork) return;
        self->services_.updateAlbumArtwork(*path, QSet<QString>{id});
    });
}

}  // namespace torvelina
