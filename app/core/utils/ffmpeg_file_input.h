#pragma once
// A local file opened with FFmpeg for reading its facts, under a deadline that FFmpeg itself
// enforces through its interrupt callback, so a damaged or slow file never holds a caller up.

#include <QString>

#include <chrono>

struct AVFormatContext;

namespace torvelina {

struct FfmpegLibrary;

class FfmpegFileInput {
public:
    // Opens `path` ("file:" keeps FFmpeg from taking any part of the name for a protocol). The
    // deadline covers this and every later read through context().
    FfmpegFileInput(const QString& path, std::chrono::milliseconds limit);
    ~FfmpegFileInput();
    FfmpegFileInput(const FfmpegFileInput&) = delete;
    FfmpegFileInput& operator=(const FfmpegFileInput&) = delete;

    // Null when the file could not be opened; `error` then holds FFmpeg's reason, or names the
    // FFmpeg library that could not be loaded.
    AVFormatContext* context() const { return context_; }
    const QString& error() const { return error_; }
    // The functions to read the context with; set whenever context() is.
    const FfmpegLibrary& library() const { return *ff_; }

    // FFmpeg's text for an error code of library().
    QString errorText(int code) const;

private:
    std::chrono::steady_clock::time_point deadline_;
    const FfmpegLibrary* ff_ = nullptr;
    AVFormatContext* context_ = nullptr;
    QString error_;
};

}  // namespace torvelina
