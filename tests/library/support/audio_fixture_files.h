#pragma once
// Short audio files for the library's tests: one second of a tone per format, generated once per
// process with ffmpeg, copied where a test wants them and tagged with TagLib.

#include "tests/library/support/tag_writer.h"

#include <QString>

namespace torvelina::testing {

// A copy of the generated file of `path`'s format (".wav", ".flac", ".mp3") at `path`, tagged.
// Fails the calling test (and returns false) when the fixture cannot be made.
bool makeAudioFile(const QString& path, const TagSpec& tags = {});

// The generated one-second file of a format, made once per process; empty when ffmpeg failed.
QString generatedAudioFile(const QString& extension);

}  // namespace torvelina::testing
