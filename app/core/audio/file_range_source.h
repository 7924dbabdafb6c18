#pragma once
// The byte-range source over one local file. Its length is taken once, when it is opened.

#include "app/core/audio/byte_range_source.h"
#include "platform/base/result.h"

#include <QFile>
#include <QString>

#include <memory>

namespace torvelina::audio {

class FileRangeSource final : public ByteRangeSource {
public:
    // Fails when the file is missing or cannot be read.
    static Result<std::unique_ptr<FileRangeSource>> open(const QString& path);

    QCoro::Task<QByteArray> read(std::int64_t offset, std::int64_t length) override;
    std::optional<std::int64_t> knownLength() const override { return length_; }
    void close() { file_.close(); }

    // The same read, without a coroutine frame: local reads never wait.
    QByteArray readNow(std::int64_t offset, std::int64_t length);

private:
    explicit FileRangeSource(const QString& path) : file_(path) {}

    QFile file_;
    std::int64_t length_ = 0;
};

}  // namespace torvelina::audio
