// The providers that spectrum_service_provider.h declares.
#include "app/core/services/spectrum_service_provider.h"

namespace torvelina {

const Provider<std::shared_ptr<const SpectrumService>> spectrumServiceProvider{
    "spectrumService",
    [](Ref& ref) { return std::make_shared<const SpectrumService>(ref.watch(binaryMessengerProvider)); }};

}  // namespace torvelina
