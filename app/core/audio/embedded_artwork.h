#pragma once
// The cover picture inside an audio file's tags, found without reading the whole file: the
// ID3v2 tag of an MP3, the "id3 " chunk of a RIFF/RF64 WAV, the tag a DSF's metadata pointer
// names, the "ID3 " chunk of a DFF, and the PICTURE blocks of a FLAC (with an ID3v2 tag
// tolerated in front). It works on any byte-range source, local or remote, and reads only
// headers on its way and then the one tag, chunk or block that holds the picture.

#include "app/core/audio/byte_range_source.h"
#include "app/core/audio/id3_picture.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::audio {

// No single read asks for more, and no longer picture is accepted.
inline constexpr std::int64_t kEmbeddedArtworkCapBytes = 12'582'912;
// Chunks (RIFF, DFF) or metadata blocks (FLAC) visited at most, so damaged files stay cheap.
inline constexpr int kEmbeddedArtworkWalkLimit = 64;

struct EmbeddedPicture {
    QByteArray bytes;  // a copy of what the container held; its MIME type is not kept
};

// `extension` is the file's, with its dot, in any case. Nothing is reported: any failure,
// malformed structure or unsupported extension gives no picture. The source stays open and
// must outlive the call.
QCoro::Task<std::optional<EmbeddedPicture>> readEmbeddedPicture(ByteRangeSource& source, QString extension);

// ".mp3", ".wav", ".dsf", ".dff" and ".flac", in any case.
bool supportsEmbeddedArtwork(const QString& extension);

}  // namespace torvelina::audio
