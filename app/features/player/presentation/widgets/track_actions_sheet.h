#pragma once
// The sheet behind the player page's add button: "Set as alarm" when the track can wake the
// user, then the playlists, each either marked "Already added" (no action) or offering to take
// the track. It shows the playlists as they were when it opened and hands each choice to the
// opener.

#include "app/features/playback/domain/entities/playlist.h"
#include "app/features/playback/domain/entities/track.h"

#include <QWidget>

#include <functional>

class AppLocalizations;

namespace torvelina {
struct PlayerSkin;
}

namespace torvelina::player {

class TrackActionsSheet : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        playback::Track track{};
        QList<playback::Playlist> playlists{};
        bool offerAlarm = false;
        std::function<void()> onSetAsAlarm{};
        std::function<void(const playback::Playlist&)> onAddTo{};
    };

    // Texts and colours are the opener's: a sheet lies outside the page's scopes.
    TrackActionsSheet(Setup setup, const PlayerSkin& skin, const AppLocalizations& texts, QWidget* parent = nullptr);

    // The alarm entry, or null when not offered.
    QWidget* alarmEntry() const { return alarm_; }
    // The entry of a playlist by id, or null.
    QWidget* playlistEntry(const QString& id) const;
    // Whether the playlist's entry takes a click.
    bool playlistEntryActive(const QString& id) const;
    // The line under a playlist's name.
    QString playlistSubtitle(const QString& id) const;
    // The text shown when there are no playlists ("" when there are some).
    QString emptyText() const;

private:
    Setup setup_;
    QWidget* alarm_ = nullptr;
    QWidget* empty_ = nullptr;
};

}  // namespace torvelina::player
