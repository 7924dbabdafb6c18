#pragma once
// The program's cover pictures for the media session, cached in the system's temporary folder.

#include "app/features/library/data/notification_art.h"

#include "platform/state/provider.h"

#include <QDir>

#include <memory>

namespace torvelina {

inline const Provider<std::shared_ptr<NotificationArt>> notificationArtProvider{
    "notificationArt", [](Ref&) { return std::make_shared<NotificationArt>(QDir::tempPath()); }};

}  // namespace torvelina
