#include "host/engine/analysis/loudness_reply.h"

namespace torvelina::engine {

LoudnessReplyMap loudnessStartReply(bool started) {
    return LoudnessReplyMap{{"started", started}};
}

LoudnessReplyMap loudnessResultReply(const LoudnessScanStatus& status) {
    if (status.pending) return LoudnessReplyMap{{"pending", true}};
    if (!status.result) {
        return LoudnessReplyMap{{"pending", false},
                                {"code", static_cast<std::int32_t>(LoudnessScanCode::unreadable)}};
    }
    const LoudnessScanResult& result = *status.result;
    return LoudnessReplyMap{{"pending", false},
                            {"code", static_cast<std::int32_t>(result.code)},
                            {"lufs", result.lufs},
                            {"peakDbfs", result.peakDbfs},
                            {"seconds", result.seconds}};
}

}  // namespace torvelina::engine
