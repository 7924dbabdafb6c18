#include "app/features/engine/domain/poll_policy.h"

namespace torvelina::native_audio {

std::chrono::milliseconds telemetryPollRetryDelay(int failureCount) {
    using std::chrono::milliseconds;
    switch (failureCount < 1 ? 1 : failureCount) {
        case 1:
            return milliseconds(250);
        case 2:
            return milliseconds(500);
        case 3:
            return milliseconds(1000);
        case 4:
            return milliseconds(2000);
        default:
            return milliseconds(5000);
    }
}

}  // namespace torvelina::native_audio
