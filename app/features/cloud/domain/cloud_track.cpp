/*
 * Turns one listed song into a playback track by asking, field by field, the song's manifest
 * entry, then the manifest, then the context's fallbacks. It only reads its arguments, so a track
 * reflects what the context held at the time of the call.
 */
#include "app/features/cloud/domain/cloud_track.h"

#include <type_traits>

namespace torvelina::cloud {

playback::Track cloudTrackFor(const CloudItem& song, const QString& address, const CloudTrackContext& context) {
    const std::optional<CloudAlbumManifest>& manifest = context.manifest;
    const std::optional<CloudAlbumTrackMetadata> entry =
        manifest ? manifest->trackFor(song.name) : std::optional<CloudAlbumTrackMetadata>();
    // Takes a pointer to a member and returns that field, or an empty value of the field's type
    // when the song has no entry, so the lines below need no null checks.
    auto fromEntry = [&entry](auto field) { return entry ? (*entry).*field : std::remove_cvref_t<decltype((*entry).*field)>{}; };
    auto fromManifest = [&manifest](auto field) {
        return manifest ? (*manifest).*field : std::remove_cvref_t<decltype((*manifest).*field)>{};
    };

    playback::Track track;
    track.id = cloudTrackId(context.link, song.path);
    track.title = fromEntry(&CloudAlbumTrackMetadata::title).value_or(cloudTrackTitleOf(song.name));
    track.artist = fromEntry(&CloudAlbumTrackMetadata::artist)
                       .value_or(fromManifest(&CloudAlbumManifest::albumArtist).value_or(context.albumLabel));
    track.album = fromEntry(&CloudAlbumTrackMetadata::album)
                      .value_or(fromManifest(&CloudAlbumManifest::title).value_or(context.albumLabel));
    track.filePath = address;
    // Whole seconds, the rest dropped: 215900 ms gives 215, and an unknown length gives 0.
    track.durationInSeconds = fromEntry(&CloudAlbumTrackMetadata::durationMs).value_or(0) / 1000;
    // A picture from the song's own tags wins over the folder's cover.
    if (const auto picture = context.songPictures.constFind(song.path); picture != context.songPictures.constEnd())
        track.albumArtPath = *picture;
    else
        track.albumArtPath = context.cover;
    track.genre = fromEntry(&CloudAlbumTrackMetadata::genre);
    if (!track.genre) track.genre = fromManifest(&CloudAlbumManifest::genre);
    track.year = fromEntry(&CloudAlbumTrackMetadata::year);
    if (!track.year) track.year = fromManifest(&CloudAlbumManifest::year);
    track.discNumber = fromEntry(&CloudAlbumTrackMetadata::disc);
    track.trackNumber = fromEntry(&CloudAlbumTrackMetadata::number);
    return track;
}

}  // namespace torvelina::cloud
