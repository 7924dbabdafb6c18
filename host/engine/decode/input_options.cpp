/*
 * Builds the option dictionary handed to the demuxer at open, one set per kind of input. The
 * dictionary belongs to the caller, which has to free whatever is left of it after the open, as
 * LiveStreamInput does.
 */
#include "host/engine/decode/input_options.h"

#include <string>

namespace torvelina::engine {

bool isNetworkPath(const std::string& path) {
    return path.starts_with("http://") || path.starts_with("https://");
}

AVDictionary* networkFileOptions(const FfmpegLibrary& ff) {
    AVDictionary* options = nullptr;
    // FFmpeg takes probesize in bytes, and analyzeduration and rw_timeout in microseconds: 512
    // KiB, 2 s and 15 s here.
    ff.avDictSet(&options, "probesize", "524288", 0);
    ff.avDictSet(&options, "analyzeduration", "2000000", 0);
    ff.avDictSet(&options, "rw_timeout", "15000000", 0);
    ff.avDictSet(&options, "reconnect", "1", 0);
    ff.avDictSet(&options, "reconnect_on_network_error", "1", 0);
    ff.avDictSet(&options, "reconnect_delay_max", "4", 0);
    ff.avDictSet(&options, "multiple_requests", "1", 0);
    ff.avDictSet(&options, "user_agent", kUserAgent, 0);
    ff.avDictSet(&options, "protocol_whitelist", kNetworkFileProtocolWhitelist, 0);
    return options;
}

AVDictionary* localFileOptions(const FfmpegLibrary& ff) {
    AVDictionary* options = nullptr;
    ff.avDictSet(&options, "protocol_whitelist", kLocalProtocolWhitelist, 0);
    return options;
}

AVDictionary* liveStreamOptions(const FfmpegLibrary& ff, int64_t readTimeoutMs) {
    AVDictionary* options = nullptr;
    // Milliseconds become microseconds: 8000 gives "8000000". With flags 0 the dictionary copies
    // the text, so the temporary string may end with the statement.
    ff.avDictSet(&options, "rw_timeout", std::to_string(readTimeoutMs * 1000).c_str(), 0);
    ff.avDictSet(&options, "reconnect", "1", 0);
    // A radio stream cannot be seeked, and FFmpeg reconnects such inputs only with this option.
    ff.avDictSet(&options, "reconnect_streamed", "1", 0);
    ff.avDictSet(&options, "reconnect_on_network_error", "1", 0);
    ff.avDictSet(&options, "reconnect_delay_max", "4", 0);
    ff.avDictSet(&options, "icy", "1", 0);
    ff.avDictSet(&options, "user_agent", kUserAgent, 0);
    ff.avDictSet(&options, "analyzeduration", "1500000", 0);
    ff.avDictSet(&options, "probesize", "262144", 0);
    ff.avDictSet(&options, "protocol_whitelist", kLiveProtocolWhitelist, 0);
    return options;
}

}  // namespace torvelina::engine
