#pragma once
// The desktop seek bar's one waveform cache for the whole run, loading through the program's
// waveform service.

#include "app/core/services/waveform_service_provider.h"
#include "app/features/desktop/data/waveform_service.h"

#include "platform/state/provider.h"

#include <memory>

namespace torvelina {

extern const Provider<std::shared_ptr<DesktopWaveformService>> desktopWaveformServiceProvider;

}  // namespace torvelina
