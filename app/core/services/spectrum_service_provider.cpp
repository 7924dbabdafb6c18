// The providers that spectrum_service_provider.h declares: defined once here, so that a file
// including the header does not compile every one of them again.
#include "app/core/services/spectrum_service_provider.h"

namespace torvelina {

const Provider<std::shared_ptr<const SpectrumService>> spectrumServiceProvider{
    "spectrumService",
    [](Ref& ref) { return std::make_shared<const SpectrumService>(ref.watch(binaryMessengerProvider)); }};

}  // namespace torvelina
