#pragma once
// Adding one track to a playlist: the chooser (each playlist once, ticked when it already holds
// the track's id), the question when there are no playlists, and a new playlist made with the
// track in it. The new playlist is the one the store answered for, never "the last of the list".

#include "app/features/playback/domain/entities/playlist.h"
#include "app/features/playback/domain/entities/track.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace torvelina {
class GlassBottomSheet;
}

namespace torvelina::library {

class AddToPlaylistSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCreate = "create";

    AddToPlaylistSheet(const QList<playback::Playlist>& playlists, const QString& trackId, GlassBottomSheet* sheet,
                       QWidget* parent = nullptr);
};

// The "New playlist" question, its field filled with `name`: the trimmed name, or none when the
// user backs out.
QFuture<std::optional<QString>> askNewPlaylistName(QWidget* screen, const QString& name = {});
QCoro::Task<> showAddToPlaylist(QPointer<QWidget> screen, ProviderContainer* container, playback::Track track);
QCoro::Task<> createPlaylistWithTrack(QPointer<QWidget> screen, ProviderContainer* container, playback::Track track);

}  // namespace torvelina::library
