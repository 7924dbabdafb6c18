#pragma once
// Which codec labels name a lossless or a DSD file; the screens colour those labels.

#include <QString>

namespace torvelina::playback {

// "FLAC", "WAV", "ALAC", "AIFF", "APE", "WAVPACK", "TTA", "TAK" or "WMA LOSSLESS", in any case.
bool isLosslessCodec(const QString& label);
// "DSF" or "DFF", in any case.
bool isDsdCodec(const QString& label);

}  // namespace torvelina::playback
