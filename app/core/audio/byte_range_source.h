#pragma once
// Any range of one file's bytes, read on request: a local file, or a file behind a link whose
// ranges arrive over HTTP. Reads are awaited, so a network source never blocks the event loop.

#include <QByteArray>
#include <QCoroTask>

#include <cstdint>
#include <optional>

namespace torvelina::audio {

class ByteRangeSource {
public:
    virtual ~ByteRangeSource() = default;

    // At most `length` bytes from `offset`: fewer at the end of the file, none when nothing is
    // there. A read that fails gives no bytes, which readers take as "nothing found".
    virtual QCoro::Task<QByteArray> read(std::int64_t offset, std::int64_t length) = 0;

    // The file's total length, when the source knows it.
    virtual std::optional<std::int64_t> knownLength() const = 0;
};

}  // namespace torvelina::audio
