#pragma once
// Everything a user does to one track, in one sheet: favourite, play next, add to the queue,
// add to a playlist, edit tags, information, hide from the library, delete the file. Every
// entry closes the sheet before it acts. Opened by a long press, the Menu key or Shift+F10 on
// a track row.

#include "app/features/playback/domain/entities/track.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace torvelina {
class GlassBottomSheet;
}

namespace torvelina::library {

enum class TrackOption { favorite, playNext, addToQueue, addToPlaylist, editTags, info, hide, deleteFile };

class TrackOptionsSheet : public QWidget {
    Q_OBJECT
public:
    TrackOptionsSheet(const playback::Track& track, bool isFavorite, const QString& hideLabel, GlassBottomSheet* sheet,
                      QWidget* parent = nullptr);
};

// `hideLabel` names the hide entry ("Remove from library", "Remove from album").
QCoro::Task<> showTrackOptions(QPointer<QWidget> screen, ProviderContainer* container, playback::Track track,
                               QString hideLabel);

}  // namespace torvelina::library
