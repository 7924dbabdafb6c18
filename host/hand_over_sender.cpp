/*
 * Delivers file paths over a Unix socket, with deadlines bounding the waits for data. For each
 * path handOverFiles first waits until the listener can be reached; sendPath then opens a fresh
 * connection, checks the greeting and title, writes the message and reads one answer byte. Paths
 * are sent as given, so relative ones should go through absoluteHandOverPaths beforehand.
 */
#include "host/hand_over_sender.h"

#include "host/hand_over_messages.h"
#include "host/hand_over_protocol.h"
#include "host/runtime_directory.h"

#include <QString>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

namespace host {

std::vector<std::string> absoluteHandOverPaths(const std::vector<std::string>& files,
                                               const std::string& workingFolder) {
    std::vector<std::string> absolute;
    absolute.reserve(files.size());
    for (const std::string& file : files) {
        const std::filesystem::path path(file);
        // Without a known working folder a relative path is passed on unchanged.
        if (path.is_absolute() || workingFolder.empty()) {
            absolute.push_back(file);
            continue;
        }
        // The clean-up is purely textual: ../b.flac in /home/a becomes /home/b.flac, and symbolic
        // links are not resolved.
        absolute.push_back((std::filesystem::path(workingFolder) / path).lexically_normal().string());
    }
    return absolute;
}

namespace {

using Clock = std::chrono::steady_clock;

class Socket {
public:
    // A failed call leaves fd_ at -1; connecting then fails, and the destructor closes nothing.
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

bool connectTo(const Socket& socket, const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The closing zero must fit as well: Linux gives sun_path 108 bytes, so a path may have at
    // most 107.
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

// Takes a point in time rather than a duration: the time left is worked out anew in each round, so
// a signal that interrupts poll does not lengthen the wait.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        // A hang-up or error reported without the requested event counts as failure.
        if (r > 0) return (p.revents & events) != 0;
        if (r < 0 && errno != EINTR) return false;
    }
}

bool readExact(int fd, void* buffer, std::size_t size, Clock::time_point deadline) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        if (!waitFor(fd, POLLIN, deadline)) return false;
        const ssize_t n = ::recv(fd, out, size, 0);
        // Zero means the peer closed the connection before all the bytes had come.
        if (n <= 0) return false;
        out += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!waitFor(fd, POLLOUT, deadline)) return false;
        // send may take only part of the bytes, so the loop goes on from sent. MSG_NOSIGNAL turns
        // a write to a closed peer into an error instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// The stand-in for waiting on the named ready event: when the first instance has announced
// itself, wait until its window listens (or the time runs out).
void waitForReady(const std::string& runtimeDir, const ProcessIdentity& identity,
                  std::chrono::milliseconds wait) {
    // With no marker no instance has announced itself, so there is nothing to wait for; sendPath
    // still makes its one attempt to connect.
    if (::access(handover::eventMarkerPath(runtimeDir, identity.readyEventName).c_str(), F_OK) != 0) return;
    const auto deadline = Clock::now() + wait;
    const std::string path = handover::socketPath(runtimeDir, identity.readyEventName);
    while (Clock::now() < deadline) {
        // Each round uses a new socket. A probe that connects is closed again at once, and the
        // receiver sees it as a short-lived connection that sends nothing.
        Socket probe;
        if (connectTo(probe, path)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A refusal concerns one path only, while noAnswer makes handOverFiles give up on the paths that
// follow.
enum class Sent { accepted, refused, noAnswer };

// Finds the running window (its title must match ours exactly) and sends one path.
Sent sendPath(const std::string& runtimeDir, const ProcessIdentity& identity, const std::string& path,
              std::chrono::milliseconds timeout) {
    Socket socket;
    if (socket.fd() < 0 || !connectTo(socket, handover::socketPath(runtimeDir, identity.readyEventName)))
        return Sent::noAnswer;
    // One deadline covers greeting, message and answer together, so a slow greeting leaves less
    // time for the rest.
    const auto deadline = Clock::now() + timeout;

    unsigned char head[8];
    if (!readExact(socket.fd(), head, sizeof head, deadline)) return Sent::noAnswer;
    if (std::memcmp(head, handover::kGreetingMagic, 4) != 0) return Sent::noAnswer;
    const std::uint32_t titleBytes = handover::getUint32(head + 4);
    // Checked before the length is used to allocate the title.
    if (titleBytes > handover::kMaxTitleBytes) return Sent::noAnswer;
    std::string title(titleBytes, '\0');
    if (titleBytes > 0 && !readExact(socket.fd(), title.data(), titleBytes, deadline)) return Sent::noAnswer;
    if (title != identity.windowTitle) return Sent::noAnswer;

    const auto message =
        handover::pathMessage(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    // The path is too long for a message; the instance is still answering, so later paths get
    // their turn.
    if (!message) return Sent::refused;
    if (!writeAll(socket.fd(), *message, deadline)) return Sent::noAnswer;
    unsigned char answer = 0;
    if (!readExact(socket.fd(), &answer, 1, deadline)) return Sent::noAnswer;
    return answer == 1 ? Sent::accepted : Sent::refused;
}

}  // namespace

HandOverOutcome handOverFiles(const ProcessIdentity& identity, const std::vector<std::string>& files,
                              HandOverTimeouts timeouts) {
    HandOverOutcome outcome;
    auto dir = runtimeDirectory();
    // Without a runtime folder every path goes straight to undelivered.
    bool answering = dir.ok();
    for (const auto& file : files) {
        Sent sent = Sent::noAnswer;
        if (answering) {
            waitForReady(dir.value(), identity, timeouts.readyWait);
            sent = sendPath(dir.value(), identity, file, timeouts.sendTimeout);
        }
        if (sent == Sent::accepted) {
            ++outcome.delivered;
            continue;
        }
        // Once false it stays false. If A is refused, B accepted and C gets no answer, delivered
        // is 1, undelivered holds A and C, and a fourth path is not tried.
        answering = answering && sent != Sent::noAnswer;
        outcome.undelivered.push_back(file);
    }
    return outcome;
}

}  // namespace host
