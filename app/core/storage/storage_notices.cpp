// The providers that storage_notices.h declares.
#include "app/core/storage/storage_notices.h"

namespace torvelina {

const Provider<QList<StorageNotice>> storageNoticesProvider{"storageNotices",
                                                            [](Ref&) { return QList<StorageNotice>(); }};

}  // namespace torvelina
