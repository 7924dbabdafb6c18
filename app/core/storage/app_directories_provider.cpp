// The providers that app_directories_provider.h declares: defined once here, so that a file
// including the header does not compile every one of them again.
#include "app/core/storage/app_directories_provider.h"

namespace torvelina {

const Provider<AppDirectories> appDirectoriesProvider{"appDirectoriesProvider",
                                                      [](Ref&) { return AppDirectories::standard(); }};

}  // namespace torvelina
