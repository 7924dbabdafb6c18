#pragma once
// What the screens know of a track's file besides its path: whether its codec label names a
// lossless or a DSD format, its size as a short text, and its size on disk, measured once per
// path and run.

#include "platform/state/future_provider.h"
#include "platform/state/provider_family.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::playback {

// "FLAC", "WAV", "ALAC", "AIFF", "APE", "WAVPACK", "TTA", "TAK" or "WMA LOSSLESS", in any case.
bool isLosslessCodec(const QString& label);
// "DSF" or "DFF", in any case.
bool isDsdCodec(const QString& label);

// "512 KB" below 1 MiB (whole kibibytes), else "34.57 MB" with the language's decimal separator.
QString formatFileSize(std::int64_t sizeBytes);

struct TrackFileFormat {
    std::optional<std::int64_t> sizeBytes{};
    bool operator==(const TrackFileFormat&) const = default;
};

// The size of a local file, read on a pool thread; none for a station, a remote or content
// address, an empty path or a file that cannot be read. "file://" paths are turned into local ones.
QCoro::Task<TrackFileFormat> readTrackFileFormat(QString path);

// One provider per path, measured when first read and kept for the run: scrolling a long list
// never touches the disk again, even if a file changes meanwhile.
extern const ProviderFamily<FutureProvider<TrackFileFormat>, QString> trackFileFormatProvider;

}  // namespace torvelina::playback
