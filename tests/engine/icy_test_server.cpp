/*
 * Plays a scripted HTTP or ICY station over real loopback sockets, so that streaming clients can
 * be tested against slow, silent, cut off or refusing servers. One thread accepts connections and
 * gives each a thread of its own, which reads the request head, records it and answers from the
 * script entry chosen by the connection's index. The running flag is shared by all of these
 * threads, and their loops recheck it between short waits, so clearing it winds everything down.
 * The mutex guards the lists of sockets, threads, heads and arrival times. Sockets are closed only
 * in stop(), after the threads using them have been joined.
 */
#include "icy_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace torvelina::engine::test {
namespace {

std::string reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Error";
    }
}

bool containsNoCase(const std::string& text, const std::string& needle) {
    auto lower = [](std::string s) {
        // Taking the character as unsigned matters: tolower is undefined for negative values,
        // which bytes above 127 would be where char is signed.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    return lower(text).find(lower(needle)) != std::string::npos;
}

}  // namespace

IcyTestServer::IcyTestServer(std::vector<IcyReply> script, EngineClock* arrivalClock, int lifetimeMs)
    : script_(std::move(script)), arrivalClock_(arrivalClock), lifetimeMs_(lifetimeMs) {
    // serve() picks an entry with size() - 1, which would wrap round on an empty script.
    if (script_.empty()) {
        throw std::invalid_argument("empty server script");
    }
    listenSocket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one, so servers in parallel tests do not collide.
    // getsockname below reads back the port that url() needs.
    address.sin_port = 0;
    if (listenSocket_ < 0 ||
        ::bind(listenSocket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenSocket_, 16) != 0) {
        throw std::runtime_error("test server cannot listen");
    }
    socklen_t length = sizeof address;
    ::getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, when the socket, the port and all members are ready for the new thread to use.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

IcyTestServer::~IcyTestServer() { stop(); }

// Can be called again, as the destructor does after an explicit stop: the second call finds no
// joinable thread, empty lists and a listening socket of -1.
void IcyTestServer::stop() {
    running_ = false;
    if (acceptThread_.joinable()) {
        // Once the accepting thread is gone, no socket or connection thread can be added behind
        // the steps below.
        acceptThread_.join();
    }
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        // Shutting down wakes threads blocked in send or recv but keeps the descriptors reserved.
        // Closing here could let a number be reused while a thread still holds it.
        for (int socket : sockets_) {
            ::shutdown(socket, SHUT_RDWR);
        }
        // The threads are moved out so that they can be joined without the lock. serve() takes the
        // same mutex to record its request, so joining under it could deadlock.
        connections.swap(connections_);
    }
    for (auto& connection : connections) {
        connection.join();
    }
    {
        std::lock_guard lock(mutex_);
        for (int socket : sockets_) {
            ::close(socket);
        }
        sockets_.clear();
    }
    if (listenSocket_ >= 0) {
        ::close(listenSocket_);
        listenSocket_ = -1;
    }
}

std::string IcyTestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int IcyTestServer::requestCount() const {
    std::lock_guard lock(mutex_);
    // Counts recorded heads rather than accepted connections, so a connection appears here only
    // once its head has been read or its reading has ended.
    return static_cast<int>(heads_.size());
}

std::vector<std::string> IcyTestServer::requestHeads() const {
    std::lock_guard lock(mutex_);
    return heads_;
}

std::vector<int64_t> IcyTestServer::arrivalTimesUs() const {
    std::lock_guard lock(mutex_);
    return arrivals_;
}

// Sleeps in steps of 10 ms to notice a stop early, rounding up: 25 ms takes three steps. False
// means that the server stopped, and callers then give up.
bool IcyTestServer::waitWhileRunning(int milliseconds) {
    for (int waited = 0; waited < milliseconds && running_; waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return running_;
}

void IcyTestServer::acceptLoop() {
    const auto endOfLife = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetimeMs_);
    size_t index = 0;
    while (running_ && std::chrono::steady_clock::now() < endOfLife) {
        pollfd listening{listenSocket_, POLLIN, 0};
        // The 20 ms limit brings the loop back to check the flag and the lifetime even if nobody
        // connects.
        if (::poll(&listening, 1, 20) <= 0) {
            continue;
        }
        const int socket = ::accept(listenSocket_, nullptr, nullptr);
        if (socket < 0) {
            continue;
        }
        std::lock_guard lock(mutex_);
        sockets_.push_back(socket);
        connections_.emplace_back([this, socket, index] { serve(socket, index); });
        ++index;
    }
    // Reached at the end of the lifetime as well as after stop(), so expiry also ends replies
    // still in progress.
    running_ = false;
}

bool IcyTestServer::sendAll(int socket, const char* data, size_t size) {
    while (size > 0 && running_) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // hung up into an error return instead of a SIGPIPE that would kill the test process.
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return size == 0;
}

void IcyTestServer::serve(int socket, size_t connectionIndex) {
    std::string head;
    char chunk[1024];
    while (running_ && head.find("\r\n\r\n") == std::string::npos) {
        pollfd readable{socket, POLLIN, 0};
        if (::poll(&readable, 1, 20) <= 0) {
            continue;
        }
        const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
        if (got <= 0) {
            // A client that leaves early still has its partial head recorded below.
            break;
        }
        head.append(chunk, static_cast<size_t>(got));
    }
    {
        std::lock_guard lock(mutex_);
        heads_.push_back(head);
        // Pushed under the same lock as the head, so equal indexes in the two lists belong to the
        // same request. Without a clock the time is 0.
        arrivals_.push_back(arrivalClock_ != nullptr ? arrivalClock_->nowUs() : 0);
    }
    // With two entries, connections 0, 1, 2 and 3 get entries 0, 1, 1 and 1.
    const IcyReply& reply = script_[std::min(connectionIndex, script_.size() - 1)];
    if (reply.delayBeforeReplyMs > 0 && !waitWhileRunning(reply.delayBeforeReplyMs)) {
        return;
    }
    if (reply.statusCode != 200) {
        std::string text =
            "HTTP/1.1 " + std::to_string(reply.statusCode) + " " + reasonOf(reply.statusCode) + "\r\n";
        if (!reply.location.empty()) {
            text += "Location: " + reply.location + "\r\n";
        }
        text += "Content-Length: 0\r\nConnection: close\r\n\r\n";
        sendAll(socket, text.data(), text.size());
        ::shutdown(socket, SHUT_WR);
        return;
    }
    // Blocks are sent only if the script offers them and the client asked; a client that did not
    // ask would take them for audio. The ICY status line depends on the script alone.
    const bool metadata = reply.metaIntervalBytes > 0 && containsNoCase(head, "icy-metadata: 1");
    // Shoutcast-style servers answer with an ICY status line; FFmpeg takes both.
    std::string text = std::string(reply.metaIntervalBytes > 0 ? "ICY 200 OK" : "HTTP/1.1 200 OK") +
                       "\r\nContent-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers) {
        text += name + ": " + value + "\r\n";
    }
    if (metadata) {
        text += "icy-metaint: " + std::to_string(reply.metaIntervalBytes) + "\r\n";
    }
    if (reply.sendContentLength) {
        text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    }
    text += "\r\n";
    if (!sendAll(socket, text.data(), text.size())) {
        return;
    }
    // The limits default to SIZE_MAX, so the whole body is sent unless one is set lower.
    const size_t audioBytes = std::min({reply.stallAfterBytes, reply.cutAfterBytes, reply.body.size()});
    const size_t step = metadata ? static_cast<size_t>(reply.metaIntervalBytes) : 16'384;
    size_t block = 0;
    for (size_t offset = 0; offset < audioBytes && running_; offset += step, ++block) {
        const size_t count = std::min(step, audioBytes - offset);
        if (!sendAll(socket, reply.body.data() + offset, count)) {
            return;
        }
        // The client looks for a block only after a full interval, so a short last piece gets
        // none: 10000 bytes at an interval of 4096 go out as 4096, 4096 and 1808 with two blocks.
        if (metadata && count == step) {
            std::string meta;
            if (!reply.titles.empty()) {
                meta = "StreamTitle='" + reply.titles[std::min(block, reply.titles.size() - 1)] + "';";
            }
            // The length byte counts units of 16 bytes, rounded up and padded with zeros.
            // "StreamTitle='News';" has 19 bytes, giving 2 units, 32 bytes of text and 33 sent.
            // Without titles the block is a single zero byte.
            const size_t blocks = (meta.size() + 15) / 16;
            meta.resize(blocks * 16, '\0');
            meta.insert(meta.begin(), static_cast<char>(blocks));
            if (!sendAll(socket, meta.data(), meta.size())) {
                return;
            }
        }
    }
    // Returning without a shutdown leaves the client facing silence instead of an end of stream;
    // the socket stays open until stop().
    if (reply.stallAfterBytes < reply.body.size()) {
        waitWhileRunning(lifetimeMs_);  // Holds the connection open and silent.
        return;
    }
    ::shutdown(socket, SHUT_WR);
}

}  // namespace torvelina::engine::test
