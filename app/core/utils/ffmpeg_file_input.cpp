#include "app/core/utils/ffmpeg_file_input.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace torvelina {

namespace {

int fileInputDeadlinePassed(void* opaque) {
    return std::chrono::steady_clock::now() >= *static_cast<std::chrono::steady_clock::time_point*>(opaque)
               ? 1
               : 0;
}

}  // namespace

QString ffmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

FfmpegFileInput::FfmpegFileInput(const QString& path, std::chrono::milliseconds limit)
    : deadline_(std::chrono::steady_clock::now() + limit) {
    context_ = avformat_alloc_context();
    if (!context_) {
        error_ = QStringLiteral("out of memory");
        return;
    }
    context_->interrupt_callback.callback = fileInputDeadlinePassed;
    context_->interrupt_callback.opaque = &deadline_;
    const QByteArray url = QByteArrayLiteral("file:") + path.toUtf8();
    if (const int opened = avformat_open_input(&context_, url.constData(), nullptr, nullptr); opened < 0) {
        context_ = nullptr;  // freed by FFmpeg on failure
        error_ = ffmpegErrorText(opened);
    }
}

FfmpegFileInput::~FfmpegFileInput() {
    if (context_) avformat_close_input(&context_);
}

}  // namespace torvelina
