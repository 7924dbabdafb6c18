#pragma once
// The program's waveform loader, over the host's channel end (none without a host: every load
// then gives no waveform).

#include "app/core/services/binary_messenger_provider.h"
#include "app/core/services/waveform_service.h"

#include "platform/state/provider.h"

#include <memory>

namespace torvelina {

extern const Provider<std::shared_ptr<const WaveformService>> waveformServiceProvider;

}  // namespace torvelina
