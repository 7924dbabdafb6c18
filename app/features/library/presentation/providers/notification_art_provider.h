#pragma once
// The program's cover pictures for the media session, cached in the system's temporary folder.

#include "app/features/library/data/notification_art.h"

#include "platform/state/provider.h"

#include <QDir>

#include <memory>

namespace torvelina {

extern const Provider<std::shared_ptr<NotificationArt>> notificationArtProvider;

}  // namespace torvelina
