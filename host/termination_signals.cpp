/*
 * Moves termination signals out of the signal handler and into the Qt event loop. The handler
 * writes one byte to a socket pair, the notifier sees the other end become readable, and drain()
 * turns the bytes into callbacks. The descriptors are file-level state because a plain signal
 * handler receives no object pointer.
 */
#include "host/termination_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace host {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int pipeEnds[2] = {-1, -1};  // [0] read by the UI thread, [1] written by the handler

void onSignal(int) {
    // The handler can interrupt code between a failed call and its look at errno, so the value is
    // put back afterwards.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request; losing this byte changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onRequest, QObject* parent)
    : QObject(parent), onRequest_(std::move(onRequest)) {
    // Non-blocking ends keep the handler from stalling on a full buffer and let drain() stop when
    // it is empty. If this fails, no handlers are installed.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // The default actions return before the descriptors close, so the handler cannot write to a
    // closed or reused number.
    for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
    if (pipeEnds[0] >= 0) ::close(pipeEnds[0]);
    if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::drain() {
    char bytes[16];
    ssize_t got = 0;
    int requests = 0;
    while ((got = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0) requests += int(got);
    for (int i = 0; i < requests; ++i)
        if (onRequest_) onRequest_();
}

}  // namespace host
