#pragma once
// A local file opened with FFmpeg for reading its facts, under a deadline that FFmpeg itself
// enforces through its interrupt callback, so a damaged or slow file never holds a caller up.

#include <QString>

#include <chrono>

struct AVFormatContext;

namespace torvelina {

class FfmpegFileInput {
public:
    // Opens `path` ("file:" keeps FFmpeg from taking any part of the name for a protocol). The
    // deadline covers this and every later read through context().
    FfmpegFileInput(const QString& path, std::chrono::milliseconds limit);
    ~FfmpegFileInput();
    FfmpegFileInput(const FfmpegFileInput&) = delete;
    FfmpegFileInput& operator=(const FfmpegFileInput&) = delete;

    // Null when the file could not be opened; `error` then holds FFmpeg's reason.
    AVFormatContext* context() const { return context_; }
    const QString& error() const { return error_; }

private:
    std::chrono::steady_clock::time_point deadline_;
    AVFormatContext* context_ = nullptr;
    QString error_;
};

// FFmpeg's text for an error code.
QString ffmpegErrorText(int code);

}  // namespace torvelina
