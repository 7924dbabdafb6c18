#pragma once
// What the player page's header menu, add button and timer bars open and do: the sleep timer
// sheet, the volume schedule sheet, the track actions sheet with its playlists and its way to
// the add-alarm sheet, and the stream recorder's start and stop. Each step after a wait checks
// that the page is still there and stops quietly when it is not.

#include "app/features/playback/domain/entities/playlist.h"
#include "app/features/playback/domain/entities/track.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace torvelina::player {

// The sleep timer sheet, with the remaining time read now.
void showSleepTimerDialog(QWidget* page, ProviderContainer* container);
// The volume schedule editor as a modal sheet under the page's skin.
void showVolumeSchedule(QWidget* page, ProviderContainer* container);
// The add button's sheet; a yes answer (the alarm entry) leads to the add-alarm sheet.
QCoro::Task<> showTrackActionsSheet(QPointer<QWidget> page, ProviderContainer* container, playback::Track track);
// Adds the track and says so only when the playlist read back holds it; otherwise the
// playlists' error in red.
QCoro::Task<> addToPlaylistAndTell(QPointer<QWidget> page, ProviderContainer* container, playback::Playlist playlist,
                                   playback::Track track);
// The add-alarm sheet for a new alarm that plays the track; nothing for a track that cannot
// wake the user or where alarms cannot be set.
void showAddAlarmSheet(QWidget* page, ProviderContainer* container, const playback::Track& track);
// Stops a running recording, else starts recording the current station; tells the outcome.
QCoro::Task<> toggleRadioRecording(QPointer<QWidget> page, ProviderContainer* container,
                                   std::optional<playback::Track> current);

}  // namespace torvelina::player
