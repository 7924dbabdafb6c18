#pragma once
// What a track's path alone tells: its file name (also behind a URL that names the file in its
// query) and the codec label its extension gives. Pure; list rows call them on every build.

#include "app/features/playback/domain/entities/now_playing_format.h"

#include <QString>

#include <optional>

namespace torvelina::playback {

// The file name of a local path or a URL. A URL ("name://...") is cut at its first "?" or "#",
// percent-decoded (kept as it is on a malformed escape), and a last segment without "." gives
// way to a filename parameter of its query (plain, RFC 6266/5987 starred, or percent-encoded).
// A local path keeps every character: "#" and "?" are ordinary in file names. Only "/" separates.
QString fileNameFromPath(const QString& pathOrUrl);

// The codec label of the file name's extension: "flac" -> "FLAC", "m4a" -> "AAC", an unknown
// extension upper-cased ("dsf" -> "DSF"); none without an extension.
std::optional<QString> codecFromExtension(const QString& pathOrUrl);

// The label shown for a file: the extension's first, the probed facts' second; an MPEG-4 file
// whose facts say ALAC is ALAC.
std::optional<QString> codecLabelForTrack(const QString& pathOrUrl, const std::optional<TrackFormatInfo>& facts);

}  // namespace torvelina::playback
