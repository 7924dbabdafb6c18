#include "app/core/storage/preference_write_queue.h"

#include <map>

namespace torvelina {

SerialChain& preferenceWriteQueue(const QString& key) {
    // Never destroyed: queued steps may still run while the program ends.
    static auto* queues = new std::map<QString, SerialChain>();
    return (*queues)[key];
}

}  // namespace torvelina
