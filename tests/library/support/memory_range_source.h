#pragma once
// A byte-range source over bytes in memory that counts its reads, as a network source would
// count its requests.

#include "app/core/audio/byte_range_source.h"

#include <algorithm>

namespace torvelina::testing {

class MemoryRangeSource : public audio::ByteRangeSource {
public:
    enum class Length { known, unknown };
    explicit MemoryRangeSource(QByteArray bytes, Length length = Length::known)
        : bytes_(std::move(bytes)), length_(length) {}

    QCoro::Task<QByteArray> read(std::int64_t offset, std::int64_t length) override {
        ++reads_;
        if (offset < 0 || offset >= bytes_.size() || length < 1) co_return QByteArray();
        co_return bytes_.mid(qsizetype(offset),
                             qsizetype(std::min<std::int64_t>(length, bytes_.size() - offset)));
    }
    std::optional<std::int64_t> knownLength() const override {
        if (length_ == Length::unknown) return std::nullopt;
        return bytes_.size();
    }
    int reads() const { return reads_; }

private:
    QByteArray bytes_;
    Length length_;
    int reads_ = 0;
};

}  // namespace torvelina::testing
