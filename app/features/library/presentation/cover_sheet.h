#pragma once
// The sheet in which the user picks a picture for the whole folder or the whole album of a local
// track, or removes their own cover. The picture is copied into the application's folder, and
// the library and the player's queue show it at once. Each step after the sheet, the file picker
// and at the end acts only while the screen that opened it is still there.

#include "app/features/library/data/cover_overrides.h"
#include "app/features/playback/domain/entities/track.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace torvelina::library {

// What the sheet needs of the library, the player and the desktop.
struct CoverSheetActions {
    std::shared_ptr<CoverOverrides> overrides;
    std::function<QList<playback::Track>()> libraryTracks;
    std::function<QCoro::Task<>()> reloadLibraryTracks;
    std::function<void()> applyCoverOverrides;
    std::function<void(const QMap<QString, QString>& artworkByTrackId)> refreshArtwork;
    std::function<void(const QString& artworkPath, const QSet<QString>& trackIds)> updateAlbumArtwork;
    // One image file the user picks; none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QPointer<QWidget> parent, QString title)> pickImage;
};

CoverSheetActions coverSheetActions(ProviderContainer* container);

QCoro::Task<> showCoverSheet(QPointer<QWidget> screen, ProviderContainer* container, playback::Track track);
QCoro::Task<> showCoverSheet(QPointer<QWidget> screen, CoverSheetActions actions, playback::Track track);

}  // namespace torvelina::library
