#pragma once
// A file behind an https address read by byte ranges through the shared cloud client, so that the
// tag and head parsers read a cloud song without downloading it: one GET with "range: bytes=a-b"
// per read; a short read asks for 64 KiB and answers the reads that follow inside it from memory.
// A 206 must answer from the asked offset (its "content-range" is checked); a server that ignores
// ranges (200) is read only from offset 0 and only as far as asked, then dropped. Any other status,
// a broken transfer or no answer head within 15 s is a failed read: no bytes, logged. A slow body
// gives what arrived within its wait. One source sends at most 32 requests in its life.

#include "app/core/audio/byte_range_source.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <optional>

namespace torvelina {
class CloudHttpClient;
}

namespace torvelina::cloud {

class HttpRangeSource final : public audio::ByteRangeSource {
public:
    static constexpr int kMaxRequests = 32;
    // The wait for each answer's status and headers, and the base of the body wait.
    static constexpr std::chrono::seconds kTimeout{15};
    // A shorter read asks for this much and answers the reads that follow inside it from memory:
    // a tag reader walks many small headers, each of which would otherwise cost a request.
    static constexpr std::int64_t kReadAheadBytes = 64 * 1024;

    // Over the shared client; a known length below 1 counts as unknown.
    explicit HttpRangeSource(QUrl url, std::optional<std::int64_t> knownLength = std::nullopt);
    HttpRangeSource(CloudHttpClient& client, QUrl url, std::optional<std::int64_t> knownLength = std::nullopt);

    QCoro::Task<QByteArray> read(std::int64_t offset, std::int64_t length) override;
    // The length the caller gave, else the total the first answer that told one stated.
    std::optional<std::int64_t> knownLength() const override { return givenLength_ ? givenLength_ : learnedLength_; }
    // The shared client stays open; nothing else is held between reads.
    void close() {}

    int requestsMade() const { return requestCount_; }

    // 15 s, and 1 s more for every whole 100,000 bytes asked (before the test time scale).
    static std::chrono::milliseconds bodyWaitFor(std::int64_t length);

private:
    QString loggedUrl() const;
    std::optional<QByteArray> fromWindow(std::int64_t offset, std::int64_t length) const;
    QCoro::Task<QByteArray> fetch(std::int64_t offset, std::int64_t length);

    CloudHttpClient& client_;
    QUrl url_;
    std::optional<std::int64_t> givenLength_;
    std::optional<std::int64_t> learnedLength_;
    int requestCount_ = 0;
    // The bytes of the last answer, from windowOffset_.
    std::int64_t windowOffset_ = 0;
    QByteArray window_;
};

}  // namespace torvelina::cloud
