#pragma once
// The unsynchronised lyrics of an ID3v2 tag held in memory: the first USLT frame (ULT in v2.2).
// The reader is deliberately plain: frames are walked from the end of the tag header, without
// extended header or unsynchronisation handling, so it only ever reads the tag's own bytes.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::audio {

// The whole tag's length, header included, from the file's first 10 bytes; nothing when they
// are no ID3v2 header or give an empty tag.
std::optional<std::int64_t> id3v2TagLength(const QByteArray& firstBytes);

// The lyrics text of the first lyrics frame in `tag` (the file's first id3v2TagLength bytes);
// nothing when the tag is cut short, holds no lyrics frame or the frame holds no text.
std::optional<QString> lyricsFromId3(const QByteArray& tag);

}  // namespace torvelina::audio
