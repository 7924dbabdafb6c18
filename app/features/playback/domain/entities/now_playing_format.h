#pragma once
// What is known of the format of the item that plays now, and the short texts made from it
// (in the current language's units): "FLAC • 44.1 kHz • 16 bit • Stereo".

#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::playback {

// The format facts of one source; each may be unknown.
struct TrackFormatInfo {
    std::optional<QString> codecId;  // MIME-like: "audio/flac", "audio/mpeg", "audio/x-dsf"
    std::optional<std::int64_t> sampleRateHz;
    std::optional<std::int64_t> channels;
    std::optional<std::int64_t> bitrate;  // bits per second
    std::optional<std::int64_t> bitDepth;

    std::optional<QString> codecLabel() const;       // "FLAC", "MP3", "AAC", ...
    std::optional<QString> sampleRateLabel() const;  // "44.1 kHz", "2.8 MHz"
    std::optional<QString> bitDepthLabel() const;    // "24 bit"
    std::optional<QString> bitrateLabel() const;     // "320 kbps"
    std::optional<QString> channelsLabel() const;    // "Mono", "Stereo", "6 ch."
    bool operator==(const TrackFormatInfo&) const = default;
};

struct NowPlayingFormat {
    std::optional<TrackFormatInfo> trackInfo;  // none when nothing could be learned
    bool isRadio = false;                      // the current item is a station

    std::optional<QString> codecLabel() const;
    // Codec, rate, bit depth (else bitrate) and channels joined by " • "; empty without facts.
    QString formatLine() const;
    bool operator==(const NowPlayingFormat&) const = default;
};

}  // namespace torvelina::playback
