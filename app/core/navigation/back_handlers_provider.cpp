// The providers that back_handlers_provider.h declares.
#include "app/core/navigation/back_handlers_provider.h"

namespace torvelina {

const Provider<std::shared_ptr<BackHandlers>> backHandlersProvider{
    "backHandlers", [](Ref&) { return std::make_shared<BackHandlers>(); }};

}  // namespace torvelina
