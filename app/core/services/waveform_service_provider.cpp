// The providers that waveform_service_provider.h declares.
#include "app/core/services/waveform_service_provider.h"

namespace torvelina {

const Provider<std::shared_ptr<const WaveformService>> waveformServiceProvider{
    "waveformService",
    [](Ref& ref) { return std::make_shared<const WaveformService>(ref.watch(binaryMessengerProvider)); }};

}  // namespace torvelina
