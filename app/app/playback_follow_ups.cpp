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
    keepCloudArtwork(state);
}

void PlaybackFollowUps::keepCloudArtwork(const playback::PlayerState& state) {
    const std::optional<playback::Track>& track = state.currentTrack();
    if (!cloudArtwork_ || !track || track->id != cloudArtwork_->id) return;
    // Only the picture the track came with is replaced: one chosen since by the user stays.
    if (track->albumArtPath != cloudArtwork_->before || track->albumArtPath == cloudArtwork_->path) return;
    if (!services_.updateAlbumArtwork) return;
    // Given after this publication ends, not from inside it.
    const QString id = cloudArtwork_->id;
    const QString path = cloudArtwork_->path;
    QMetaObject::invokeMethod(
        this,
        [this, id, path] {
            if (services_.updateAlbumArtwork) services_.updateAlbumArtwork(path, QSet<QString>{id});
        },
        Qt::QueuedConnection);
}

// The track of the state being published: the player's stored state may not hold it yet.
void PlaybackFollowUps::followCloudArtwork(const std::optional<playback::Track>& track) {
    if (!services_.resolveCloudArtwork || !track) return;
    const QString id = track->id;
    const std::optional<QString> before = track->albumArtPath;
    // The artwork belongs to this track's queue entries even when the user has moved on.
    QPointer<PlaybackFollowUps> self(this);
    services_.resolveCloudArtwork(*track, [self, id, before](std::optional<QString> path) {
        if (!self || !path || !self->services_.updateAlbumArtwork) return;
        self->cloudArtwork_ = FoundCloudArtwork{.id = id, .path = *path, .before = before};
        self->services_.updateAlbumArtwork(*path, QSet<QString>{id});
    });
}

}  // namespace torvelina
