// The providers that back_handlers_provider.h declares: defined once here, so that a file
// including the header does not compile every one of them again.
#include "app/core/navigation/back_handlers_provider.h"

namespace torvelina {

const Provider<std::shared_ptr<BackHandlers>> backHandlersProvider{
    "backHandlers", [](Ref&) { return std::make_shared<BackHandlers>(); }};

}  // namespace torvelina
