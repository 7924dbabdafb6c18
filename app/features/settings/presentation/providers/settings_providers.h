#pragma once
// The settings screen's long-lived values that reach other features: the channel inversion (through
// the player), the folder-cover choice (through the library), and the search text, which outlives
// the screen so a return to it finds the same rows.

#include "app/core/storage/optional_preferences.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/settings/presentation/providers/folder_art_notifier.h"
#include "app/features/settings/presentation/providers/phase_invert_notifier.h"
#include "platform/state/notifier_provider.h"

#include <QString>

#include <memory>

namespace torvelina {

extern const NotifierProvider<PhaseInvertNotifier> phaseInvertProvider;

extern const NotifierProvider<FolderArtNotifier> folderArtProvider;

extern const StateProvider<QString> settingsSearchQueryProvider;

}  // namespace torvelina
