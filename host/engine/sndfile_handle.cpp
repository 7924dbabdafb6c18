/*
 * Opens an audio file through libsndfile and hands it on only when its container type is on a
 * fixed list and its header figures pass a check; a rejection leaves no file open.
 */
#include "host/engine/sndfile_handle.h"

namespace torvelina::engine {
namespace {

bool isWavFlacOrMp3(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64:
        case SF_FORMAT_FLAC:
        case SF_FORMAT_MPEG:
            return true;
        default:
            return false;
    }
}

}  // namespace

Result<OpenedSndfile> openWavFlacOrMp3(const std::string& pathUtf8) {
    OpenedSndfile opened;
    SNDFILE* file = sf_open(pathUtf8.c_str(), SFM_READ, &opened.info);
    // No handle exists yet, so libsndfile's null-handle form supplies the reason the open failed.
    if (file == nullptr) return Result<OpenedSndfile>::failure(sf_strerror(nullptr));
    // Ownership is taken before the checks, so their early returns close the file.
    opened.file.reset(file);
    if (!isWavFlacOrMp3(opened.info.format)) {
        return Result<OpenedSndfile>::failure("File format not supported.");
    }
    if (opened.info.channels < 1 || opened.info.samplerate < 0) {
        return Result<OpenedSndfile>::failure("Invalid file.");
    }
    return opened;
}

}  // namespace torvelina::engine
