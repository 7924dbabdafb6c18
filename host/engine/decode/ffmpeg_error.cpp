/*
 * Turns FFmpeg result codes into text and tells damaged packets apart from the other codes.
 */
#include "host/engine/decode/ffmpeg_error.h"

#include <cerrno>
#include <string>

#include "platform/ffmpeg/ffmpeg_library.h"

namespace torvelina::engine {

std::string ffmpegErrorText(int code) {
    const Result<const FfmpegLibrary*> library = FfmpegLibrary::instance();
    return library.ok() ? library.value()->errorText(code) : "error " + std::to_string(code);
}

// EAGAIN and AVERROR_EOF are flow control rather than refusals, and 0 or a positive code is no
// error.
bool isUndecodablePacket(int error) noexcept {
    return error < 0 && error != AVERROR(EAGAIN) && error != AVERROR_EOF && error != AVERROR(ENOMEM) &&
           error != AVERROR(EINVAL);
}

}  // namespace torvelina::engine
