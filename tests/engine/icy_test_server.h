#pragma once
// A small HTTP/ICY server on 127.0.0.1 for the live stream tests. Each connection is
// answered by the next entry of a script (the last entry answers every later connection).
// Bounded in time: it stops by itself after its lifetime, and on destruction.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/engine/engine_clock.h"

namespace torvelina::engine::test {

struct IcyReply {
    int statusCode = 200;  // 200 sends the body as a stream; others send a short reply
    std::string location;  // a redirect target for 3xx
    std::string body;      // audio bytes for 200
    std::vector<std::pair<std::string, std::string>> headers;  // e.g. icy-name, icy-br
    int metaIntervalBytes = 0;          // > 0: ICY metadata blocks when the client asks for them
    std::vector<std::string> titles;    // title of each block in turn; the last one repeats
    int delayBeforeReplyMs = 0;         // a slow start
    size_t stallAfterBytes = SIZE_MAX;  // sends this much of the body, then holds the line silent
    size_t cutAfterBytes = SIZE_MAX;    // sends this much of the body, then hangs up
    bool sendContentLength = false;
    std::string contentType = "audio/mpeg";
};

class IcyTestServer {
public:
    explicit IcyTestServer(std::vector<IcyReply> script, EngineClock* arrivalClock = nullptr,
                           int lifetimeMs = 30'000);
    ~IcyTestServer();
    IcyTestServer(const IcyTestServer&) = delete;
    IcyTestServer& operator=(const IcyTestServer&) = delete;

    std::string url(const std::string& path = "/stream") const;
    int requestCount() const;
    std::vector<std::string> requestHeads() const;
    // Times (of the arrival clock) at which each request arrived.
    std::vector<int64_t> arrivalTimesUs() const;
    void stop();

private:
    void acceptLoop();
    void serve(int socket, size_t connectionIndex);
    bool sendAll(int socket, const char* data, size_t size);
    bool waitWhileRunning(int milliseconds);

    std::vector<IcyReply> script_;
    EngineClock* arrivalClock_;
    int lifetimeMs_;
    int listenSocket_ = -1;
    int port_ = 0;
    std::atomic<bool> running_{true};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<int> sockets_;
    std::vector<std::string> heads_;
    std::vector<int64_t> arrivals_;
};

}  // namespace torvelina::engine::test
