// The providers that notification_art_provider.h declares.
#include "app/features/library/presentation/providers/notification_art_provider.h"

namespace torvelina {

const Provider<std::shared_ptr<NotificationArt>> notificationArtProvider{
    "notificationArt", [](Ref&) { return std::make_shared<NotificationArt>(QDir::tempPath()); }};

}  // namespace torvelina
