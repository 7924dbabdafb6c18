#pragma once
// The desktop seek bar's one waveform cache for the whole run, loading through the program's
// waveform service.

#include "app/core/services/waveform_service_provider.h"
#include "app/features/desktop/data/waveform_service.h"

#include "platform/state/provider.h"

#include <memory>

namespace torvelina {

inline const Provider<std::shared_ptr<DesktopWaveformService>> desktopWaveformServiceProvider{
    "windowsWaveformService", [](Ref& ref) {
        return std::make_shared<DesktopWaveformService>(
            DesktopWaveformService::decoderLoader(ref.watch(waveformServiceProvider)));
    }};

}  // namespace torvelina
