#pragma once
// `waveformServiceProvider`: the seek bar's waveforms, over the host's channel end that start-up
// hands the container.

#include "app/core/services/binary_messenger_provider.h"
#include "app/core/services/waveform_service.h"
#include "platform/state/provider.h"

#include <memory>

namespace torvelina {

inline const Provider<std::shared_ptr<const WaveformService>> waveformServiceProvider{
    "waveformService", [](Ref& ref) {
        auto service = std::make_shared<WaveformService>();
        service->setMessenger(ref.watch(binaryMessengerProvider));
        return std::shared_ptr<const WaveformService>(std::move(service));
    }};

}  // namespace torvelina
