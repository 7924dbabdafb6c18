#pragma once
// The application's end of the host's channels. Start-up hands it over; without a host (a test
// building screens alone) there is none, and the channel clients stay quiet.

#include "platform/state/provider.h"
#include "platform/toolkit/binary_messenger.h"

namespace torvelina {

extern const Provider<toolkit::BinaryMessenger*> binaryMessengerProvider;

}  // namespace torvelina
