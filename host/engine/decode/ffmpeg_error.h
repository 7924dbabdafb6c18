#pragma once
// Result codes of the FFmpeg-based inputs beyond FFmpeg's own, and the library's texts.

#include <string>

namespace torvelina::engine {

// A live read that has nothing now; the caller reads again.
inline constexpr int kLiveTryAgain = -1000;
// A live read on a stream that has gone silent for good.
inline constexpr int kLiveStationSilent = -1002;

// FFmpeg's own description of an error code.
std::string ffmpegErrorText(int code);

// A packet the decoder refuses (damaged data: "Not a Vorbis I audio packet") is skipped, as
// FFmpeg's own tools do; running out of memory or a misuse of the decoder is not.
bool isUndecodablePacket(int error) noexcept;

}  // namespace torvelina::engine
