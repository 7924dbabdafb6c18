// The providers that waveform_service_provider.h declares.
#include "app/features/desktop/presentation/providers/waveform_service_provider.h"

namespace torvelina {

const Provider<std::shared_ptr<DesktopWaveformService>> desktopWaveformServiceProvider{
    "windowsWaveformService", [](Ref& ref) {
        // The cache's loader is made from the waveform service, taken with `ref.watch`, which ties
        // this provider to that service instead of reading it once.
        return std::make_shared<DesktopWaveformService>(
            DesktopWaveformService::decoderLoader(ref.watch(waveformServiceProvider)));
    }};

}  // namespace torvelina
