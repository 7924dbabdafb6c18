// The providers that binary_messenger_provider.h declares.
#include "app/core/services/binary_messenger_provider.h"

namespace torvelina {

const Provider<toolkit::BinaryMessenger*> binaryMessengerProvider{
    "binaryMessenger", [](Ref&) -> toolkit::BinaryMessenger* { return nullptr; }};

}  // namespace torvelina
