// The providers that storage_notices.h declares: defined once here, so that a file
// including the header does not compile every one of them again.
#include "app/core/storage/storage_notices.h"

namespace torvelina {

const Provider<QList<StorageNotice>> storageNoticesProvider{"storageNotices",
                                                            [](Ref&) { return QList<StorageNotice>(); }};

}  // namespace torvelina
