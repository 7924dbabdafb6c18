/*
 * Serves byte ranges of an open local file, clamped to the length noted at opening; the awaited
 * read wraps the direct one and never suspends.
 */
#include "app/core/audio/file_range_source.h"

namespace torvelina::audio {

Result<std::unique_ptr<FileRangeSource>> FileRangeSource::open(const QString& path) {
    // The constructor is private, so std::make_unique can't be used here.
    std::unique_ptr<FileRangeSource> source(new FileRangeSource(path));
    if (!source->file_.open(QIODevice::ReadOnly)) {
        return Result<std::unique_ptr<FileRangeSource>>::failure("FileRangeSource: cannot open " +
                                                                 path.toStdString() + ": " +
                                                                 source->file_.errorString().toStdString());
    }
    source->length_ = source->file_.size();
    return source;
}

QByteArray FileRangeSource::readNow(std::int64_t offset, std::int64_t length) {
    if (offset < 0 || offset >= length_ || length < 1) return {};
    if (!file_.seek(offset)) return {};
    // Limiting by what remains avoids summing offset and length: with 100 bytes, a request for 32
    // at offset 90 reads 10.
    return file_.read(std::min(length, length_ - offset));
}

QCoro::Task<QByteArray> FileRangeSource::read(std::int64_t offset, std::int64_t length) {
    co_return readNow(offset, length);
}

}  // namespace torvelina::audio
