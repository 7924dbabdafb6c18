/*
 * Keeps one gate for the whole process, created on the first call.
 */
#include "app/features/radio/data/radio_airtime_priority.h"

namespace torvelina::radio {

RadioAirtimePriority& RadioAirtimePriority::instance() {
    static RadioAirtimePriority gate;
    return gate;
}

}  // namespace torvelina::radio
