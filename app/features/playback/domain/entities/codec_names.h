#pragma once
// Codec names as the screens show them: the engine's decoder names made readable, the honest
// codec of a station, and the rate of an output stream.

#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::playback {

// A readable codec name for an FFmpeg decoder name: "mp3float" -> "MP3", "pcm_s24le" -> "WAV",
// "eac3" -> "E-AC3"; an unknown name upper-cased as given.
QString humaneCodecName(const QString& decoderName);

// The live codec, when the engine names one, wins over the file's label; both are trimmed.
std::optional<QString> buildHonestRadioCodecLabel(const std::optional<QString>& label,
                                                  const std::optional<QString>& liveCodec);

// The rate in kHz as the output stream carries it: 44100 -> "44.1 kHz".
QString formatOstirRate(std::int64_t rateHz);

}  // namespace torvelina::playback
