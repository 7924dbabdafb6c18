// The providers that app_directories_provider.h declares.
#include "app/core/storage/app_directories_provider.h"

namespace torvelina {

const Provider<AppDirectories> appDirectoriesProvider{"appDirectoriesProvider",
                                                      [](Ref&) { return AppDirectories::standard(); }};

}  // namespace torvelina
