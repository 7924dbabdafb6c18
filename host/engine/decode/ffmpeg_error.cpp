#include "host/engine/decode/ffmpeg_error.h"

#include <cerrno>
#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace torvelina::engine {

std::string ffmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0) {
        return "error " + std::to_string(code);
    }
    return text;
}

bool isUndecodablePacket(int error) noexcept {
    return error < 0 && error != AVERROR(EAGAIN) && error != AVERROR_EOF && error != AVERROR(ENOMEM) &&
           error != AVERROR(EINVAL);
}

}  // namespace torvelina::engine
