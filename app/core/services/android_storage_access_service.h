#pragma once
// The all-files access that mobile systems grant separately. A desktop program reads every file
// its user can, so the state is granted from the start and never changes; the library page
// listens to it all the same, so the value is observable.

#include "platform/state/stream.h"

namespace torvelina {

enum class StorageAccessState { granted, denied };

class AndroidStorageAccessService {
public:
    // The process-wide state, granted on the desktop.
    static const BehaviorSubject<StorageAccessState>& state();
};

}  // namespace torvelina
