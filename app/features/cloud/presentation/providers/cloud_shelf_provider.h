#pragma once
// `cloudShelfStoreProvider` over the program's preferences, and `cloudShelfProvider`, the shelf
// read once when first used.

#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/cloud/presentation/providers/cloud_shelf_notifier.h"
#include "platform/state/notifier_provider.h"

#include <memory>

namespace torvelina::cloud {

extern const Provider<std::shared_ptr<CloudShelfStore>> cloudShelfStoreProvider;

extern const NotifierProvider<CloudShelfNotifier> cloudShelfProvider;

}  // namespace torvelina::cloud
