#pragma once
// Demuxer options for each kind of input. Network inputs may reach only network protocols:
// a playlist served from the network must not make the demuxer open local files. A local
// file may reach only the file protocol, so a crafted local playlist cannot start requests.

#include <cstdint>
#include <string>

#include "platform/ffmpeg/ffmpeg_library.h"

namespace torvelina::engine {

inline constexpr const char* kUserAgent = "TORVELINA AUDIO";
inline constexpr const char* kLocalProtocolWhitelist = "file";
inline constexpr const char* kNetworkFileProtocolWhitelist = "http,https,tcp,tls,crypto,httpproxy";
inline constexpr const char* kLiveProtocolWhitelist = "http,https,tcp,tls,crypto,httpproxy,data,hls";

// "http://" or "https://" exactly (other letter cases are not network paths).
bool isNetworkPath(const std::string& path);

// The options of an audio file behind an http(s) address.
AVDictionary* networkFileOptions(const FfmpegLibrary& ff);
// The options of a local file.
AVDictionary* localFileOptions(const FfmpegLibrary& ff);
// The options of a live stream with the given read time-out.
AVDictionary* liveStreamOptions(const FfmpegLibrary& ff, int64_t readTimeoutMs);

}  // namespace torvelina::engine
