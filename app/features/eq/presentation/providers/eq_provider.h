#pragma once
// `eqProvider`: the one live equalizer. The root view creates it at start-up, so the
// stored equalizer and effects reach both output paths before the first track plays. A new
// engine or preferences store makes a new controller.

#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/eq/data/eq_preset_repository.h"
#include "app/features/eq/presentation/providers/eq_controller.h"
#include "app/features/eq/presentation/providers/eq_program_outputs.h"
#include "app/features/eq/presentation/providers/user_eq_presets_store_provider.h"

#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"

#include <map>
#include <memory>

namespace torvelina {

// The desktop equalizer's preset files; one repository, so its per-file order holds across
// controllers. Without an XDG data folder there is none: the equalizer still starts and says why
// its document cannot be opened.
extern const Provider<Result<std::shared_ptr<eq::EqPresetRepository>>> eqPresetRepositoryProvider;

// The native path the equalizer drives. Start-up hands in the playback engine's; without one the
// equalizer has no native path and follows no stream rate.
extern const Provider<std::shared_ptr<EqNativeEngine>> eqNativeEngineProvider;

// The player's hearing contour as the playback engine keeps it. Start-up hands in the engine's;
// without one the equalizer adds no contour.
extern const Provider<Stream<std::map<int, double>>> eqHearingContourProvider;

extern const NotifierProvider<EqController> eqProvider;

}  // namespace torvelina
