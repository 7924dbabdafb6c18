#pragma once
// Opening WAV, FLAC and MP3 files with libsndfile: the second-chance decoder and the track
// format probe both accept exactly these three families.

#include <sndfile.h>

#include <memory>
#include <string>

#include "platform/base/result.h"

namespace torvelina::engine {

struct SndfileCloser {
    void operator()(SNDFILE* file) const noexcept { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

struct OpenedSndfile {
    SndfileHandle file;
    SF_INFO info{};
};

// The library's own description of the failure when the file cannot be opened or is not a
// WAV, FLAC or MP3 stream.
Result<OpenedSndfile> openWavFlacOrMp3(const std::string& pathUtf8);

}  // namespace torvelina::engine
