// The providers that waveform_service_provider.h declares: defined once here, so that a file
// including the header does not compile every one of them again.
#include "app/core/services/waveform_service_provider.h"

namespace torvelina {

const Provider<std::shared_ptr<const WaveformService>> waveformServiceProvider{
    "waveformService",
    [](Ref& ref) { return std::make_shared<const WaveformService>(ref.watch(binaryMessengerProvider)); }};

}  // namespace torvelina
