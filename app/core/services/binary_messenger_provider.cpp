// The providers that binary_messenger_provider.h declares: defined once here, so that a file
// including the header does not compile every one of them again.
#include "app/core/services/binary_messenger_provider.h"

namespace torvelina {

const Provider<toolkit::BinaryMessenger*> binaryMessengerProvider{
    "binaryMessenger", [](Ref&) -> toolkit::BinaryMessenger* { return nullptr; }};

}  // namespace torvelina
