#pragma once
// Where the application keeps its files, as start-up found them. Start-up replaces it with the
// folders it used; without that, the current user's standard folders.

#include "app/core/storage/app_directories.h"
#include "platform/state/provider.h"

namespace torvelina {

extern const Provider<AppDirectories> appDirectoriesProvider;

}  // namespace torvelina
