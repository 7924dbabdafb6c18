#pragma once
// Recognises a DTS stream wrapped in a WAV file, which FFmpeg's WAV demuxer would play as
// noise-like PCM; such files are opened with the raw DTS demuxer instead.

#include <cstddef>
#include <cstdint>
#include <string>

namespace torvelina::engine {

inline constexpr size_t kDtsSniffBytes = 65'536;

// Whether the bytes at the start of a file (up to kDtsSniffBytes) are a WAV file whose
// data chunk, after leading zero words, starts with a DTS sync pattern.
bool looksLikeDtsInWav(const uint8_t* bytes, size_t size);
bool isDtsInWavFile(const std::string& path);

}  // namespace torvelina::engine
