#pragma once
// What is known of the format of the item that plays now, and the short texts made from it
// in the current language: "FLAC • 44.1 kHz • 16 bit • Stereo". Only the now-playing format
// provider makes a NowPlayingFormat; screens read it.

#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::playback {

// The format facts of one source; each may be unknown.
struct TrackFormatInfo {
    // MIME-like: "audio/flac", "audio/x-dsf"; for a station "audio/" and its catalogue codec.
    std::optional<QString> codecId{};
    std::optional<std::int64_t> sampleRateHz{};  // for DSD the one-bit rate (2,822,400 for DSD64)
    std::optional<std::int64_t> channels{};
    std::optional<std::int64_t> bitrate{};  // bits per second
    std::optional<std::int64_t> bitDepth{};  // 1 for DSD

    std::optional<QString> codecLabel() const;       // "FLAC", "MP3", "AAC", ...
    std::optional<QString> sampleRateLabel() const;  // "44.1 kHz", "2.8 MHz"
    std::optional<QString> bitDepthLabel() const;    // "24 bit"
    std::optional<QString> bitrateLabel() const;     // "320 kbps"
    std::optional<QString> channelsLabel() const;    // "Mono", "Stereo", "6 ch."
    bool isDsd() const;                              // the codec id names a DSF or DFF file
    std::optional<QString> dsdClassLabel() const;    // "DSD64", "DSD128", ...
    bool operator==(const TrackFormatInfo&) const = default;
};

struct NowPlayingFormat {
    std::optional<TrackFormatInfo> trackInfo{};  // none when nothing could be learned
    bool isRadio = false;                      // the current item is a station
    QString liveStation{};                       // what the live stream calls itself, trimmed
    QString liveTitle{};                         // the title the live stream announces, trimmed
    std::optional<QString> liveCodec{};          // the engine's decoder for the live stream
    std::optional<QString> fileCodecLabel{};     // from the file's name and facts; none for a station
    QString outputLabel{};                       // the system mixer, or "DAC • 96 kHz • 24 bit • bit-perfect"

    // A station shows the codec the engine decodes, never its catalogue's.
    std::optional<QString> codecLabel() const;
    // Codec, rate, bit depth (else bitrate) and channels joined by " • "; empty without facts.
    QString formatLine() const;
    // The same, led by the DSD class instead of the codec (so by the rate for other sources).
    QString detailLine() const;
    bool operator==(const NowPlayingFormat&) const = default;
};

}  // namespace torvelina::playback
