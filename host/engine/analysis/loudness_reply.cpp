/*
 * Flattens a scan status into reply fields: the optional result becomes a flag and values, and
 * without a result those values keep the reply's defaults.
 */
#include "host/engine/analysis/loudness_reply.h"

namespace torvelina::engine {

LoudnessScanReply toLoudnessScanReply(const LoudnessScanStatus& status) {
    LoudnessScanReply reply;
    reply.pending = status.pending;
    reply.hasResult = status.result.has_value();
    if (status.result) {
        reply.code = static_cast<std::int32_t>(status.result->code);
        reply.lufs = status.result->lufs;
        reply.peakDbfs = status.result->peakDbfs;
        reply.seconds = status.result->seconds;
    }
    return reply;
}

}  // namespace torvelina::engine
