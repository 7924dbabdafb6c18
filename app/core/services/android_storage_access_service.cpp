/*
 * Hands every caller the same const subject, built on the first call as granted.
 */
#include "app/core/services/android_storage_access_service.h"

namespace torvelina {

const BehaviorSubject<StorageAccessState>& AndroidStorageAccessService::state() {
    static const BehaviorSubject<StorageAccessState> state{StorageAccessState::granted};
    return state;
}

}  // namespace torvelina
