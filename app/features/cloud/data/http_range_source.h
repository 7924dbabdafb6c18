#pragma once
// A file behind an HTTP link read by byte ranges: one GET with a "range" header per read. A 206
// reply gives its body; a 200 reply (a server without ranges) is taken only from offset 0, and
// only as many bytes as were asked are read of it. Every other answer, a time-out or a transport
// error gives no bytes. Each reader makes at most 32 requests.

#include "app/core/audio/byte_range_source.h"

#include <QUrl>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace torvelina::cloud {

class HttpRangeSource final : public audio::ByteRangeSource {
public:
    static constexpr int kMaxRequests = 32;
    static constexpr std::chrono::seconds kRequestTimeout{15};

    HttpRangeSource(std::shared_ptr<QNetworkAccessManager> network, QUrl url,
                    std::optional<std::int64_t> knownLength = std::nullopt);

    QCoro::Task<QByteArray> read(std::int64_t offset, std::int64_t length) override;
    std::optional<std::int64_t> knownLength() const override { return knownLength_; }
    // Nothing stays open between reads over HTTP.
    void close() {}

    int requestsMade() const { return requests_; }

private:
    QString loggedUrl() const;

    std::shared_ptr<QNetworkAccessManager> network_;
    QUrl url_;
    std::optional<std::int64_t> knownLength_;
    int requests_ = 0;
};

}  // namespace torvelina::cloud
