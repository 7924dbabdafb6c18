/*
 * Opens a local file through FFmpeg under a time limit and owns the resulting context. The
 * constructor ends with either an open context or an error text, and the destructor closes what
 * was opened.
 */
#include "app/core/utils/ffmpeg_file_input.h"

#include "platform/ffmpeg/ffmpeg_library.h"

namespace torvelina {

namespace {

// FFmpeg polls this while it blocks; 1 makes it abort the operation.
int fileInputDeadlinePassed(void* opaque) {
    return std::chrono::steady_clock::now() >= *static_cast<std::chrono::steady_clock::time_point*>(opaque)
               ? 1
               : 0;
}

}  // namespace

FfmpegFileInput::FfmpegFileInput(const QString& path, std::chrono::milliseconds limit)
    : deadline_(std::chrono::steady_clock::now() + limit) {
    const Result<const FfmpegLibrary*> library = FfmpegLibrary::instance();
    if (!library.ok()) {
        error_ = QString::fromStdString(library.errorMessage());
        return;
    }
    ff_ = library.value();
    context_ = ff_->avformatAllocContext();
    if (!context_) {
        error_ = QStringLiteral("out of memory");
        return;
    }
    // Set before opening, so the limit covers the opening too. FFmpeg keeps the address of
    // deadline_, which must stay put while the context lives.
    context_->interrupt_callback.callback = fileInputDeadlinePassed;
    context_->interrupt_callback.opaque = &deadline_;
    // The prefix keeps a file name with a colon from being taken for a protocol.
    const QByteArray url = QByteArrayLiteral("file:") + path.toUtf8();
    if (const int opened = ff_->avformatOpenInput(&context_, url.constData(), nullptr, nullptr); opened < 0) {
        context_ = nullptr;  // freed by FFmpeg on failure
        error_ = errorText(opened);
    }
}

FfmpegFileInput::~FfmpegFileInput() {
    if (context_) ff_->avformatCloseInput(&context_);
}

QString FfmpegFileInput::errorText(int code) const { return QString::fromStdString(ff_->errorText(code)); }

}  // namespace torvelina
