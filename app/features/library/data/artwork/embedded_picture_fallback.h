#pragma once
// The tag reader misses pictures in some containers (the "id3 " chunk of a WAV, the tag at a DSF
// file's metadata pointer, or a tag it failed on). These readers find the ID3v2 tag themselves
// and save its picture like any other embedded cover.

#include "app/core/audio/id3_picture.h"

#include <QString>

#include <optional>

namespace torvelina::library {

std::optional<audio::PicturePair> mp3EmbeddedApic(const QString& path);
// RIFF only: a W64 or RF64 file does not begin with "RIFF" and yields nothing.
std::optional<audio::PicturePair> wavEmbeddedApic(const QString& path);
std::optional<audio::PicturePair> dsfEmbeddedApic(const QString& path);

// By the lower-cased path's ending: ".wav" and ".w64" the RIFF reader, ".mp3", ".dsf"; the found
// picture saved into the artwork folder.
std::optional<QString> embeddedPictureFallback(const QString& path, const QString& artworkDir);

}  // namespace torvelina::library
