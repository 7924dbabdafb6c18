#pragma once
// One queue of read-modify-write steps per preference key for the whole process: every object
// that rewrites a key from what it read queues there, so two such objects over the same key
// cannot interleave and lose each other's change. UI thread only.

#include "platform/state/serial_chain.h"

#include <QString>

namespace torvelina {

SerialChain& preferenceWriteQueue(const QString& key);

}  // namespace torvelina
