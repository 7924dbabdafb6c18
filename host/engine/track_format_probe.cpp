#include "host/engine/track_format_probe.h"

#include "host/engine/sndfile_handle.h"

namespace torvelina::engine {
namespace {

// The sample format the file's own decoder delivers: WAV keeps its stored format, FLAC
// decodes to 16-bit up to 16 stored bits and to 32-bit above, MP3 decodes to float.
struct DecodedFormat {
    int bitDepth = 0;
    bool isFloat = false;
};

DecodedFormat decodedFormatOf(int format) {
    const int type = format & SF_FORMAT_TYPEMASK;
    const int subtype = format & SF_FORMAT_SUBMASK;
    if (type == SF_FORMAT_MPEG) return {32, true};
    if (type == SF_FORMAT_FLAC) {
        return subtype == SF_FORMAT_PCM_24 || subtype == SF_FORMAT_PCM_32 ? DecodedFormat{32, false}
                                                                          : DecodedFormat{16, false};
    }
    switch (subtype) {
        case SF_FORMAT_PCM_U8:
            return {8, false};
        case SF_FORMAT_PCM_16:
            return {16, false};
        case SF_FORMAT_PCM_24:
            return {24, false};
        case SF_FORMAT_PCM_32:
            return {32, false};
        case SF_FORMAT_FLOAT:
            return {32, true};
        default:
            return {};
    }
}

}  // namespace

std::optional<TrackFormat> probeTrackFormat(const std::string& pathUtf8) {
    auto opened = openWavFlacOrMp3(pathUtf8);
    if (!opened) return std::nullopt;
    const SF_INFO& info = opened.value().info;
    const DecodedFormat decoded = decodedFormatOf(info.format);
    TrackFormat format;
    format.sampleRateHz = info.samplerate;
    format.channels = info.channels;
    format.bitDepth = decoded.bitDepth;
    format.isFloat = decoded.isFloat;
    format.frames = info.frames > 0 ? static_cast<std::int64_t>(info.frames) : 0;
    return format;
}

}  // namespace torvelina::engine
