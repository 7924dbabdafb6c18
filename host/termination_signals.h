#pragma once
// The system's polite requests to end the program (SIGTERM at log-out or from a service manager,
// SIGINT from a terminal, SIGHUP when the terminal goes) become a request to close the main
// window, the same as its close button, so the application saves its state before it ends.
// The handler only writes a byte into a pipe; the request is handled on the UI thread. One object
// at a time: the signals have one handler per process.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace host {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // `onRequest` runs on the UI thread once per signal received.
    explicit TerminationSignals(std::function<void()> onRequest, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void drain();

    std::function<void()> onRequest_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace host
