#pragma once
// The program's file spectrum service, over the host's channel end (none without a host: every
// request then fails).

#include "app/core/services/binary_messenger_provider.h"
#include "app/core/services/spectrum_service.h"

#include "platform/state/provider.h"

#include <memory>

namespace torvelina {

extern const Provider<std::shared_ptr<const SpectrumService>> spectrumServiceProvider;

}  // namespace torvelina
