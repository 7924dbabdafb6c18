#pragma once
// Closing the application from inside it. The root view attaches itself; closing then closes the
// window it lives in, which ends the program once the window is gone. The close is posted, never
// done inline, because whoever asks (the player's exit) lives inside that window.
//
// The window's own close request (its close button, or the system asking the program to end) is
// turned into the exit command first, so the playback state is saved on every way out: the root
// view holds the close back until `closeApplication` approves it.

#include <QPointer>
#include <QWidget>

namespace torvelina {

class ApplicationCloser {
public:
    void attach(QWidget* root) { root_ = root; }
    QWidget* root() const { return root_; }

    // Closes the application's window after the current event.
    void closeApplication();
    // Whether the window may now close (closeApplication was asked).
    bool closeApproved() const { return approved_; }
    // The exit command is on its way; a second close request waits for it.
    bool exitStarted() const { return exitStarted_; }
    void markExitStarted() { exitStarted_ = true; }

private:
    QPointer<QWidget> root_;
    bool approved_ = false;
    bool exitStarted_ = false;
};

}  // namespace torvelina
