#pragma once
// The real `torvelina_audio`, started as a user starts it: in a test home, with ALSA's default
// device captured, offscreen, with arguments. A run waits for the window to exist, can be asked
// to exit as the system asks a program (SIGTERM, which closes the window), and keeps the
// program's output in files of the work folder for the failure messages.

#include "e2e/support/captured_sound_device.h"
#include "e2e/support/test_home.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace torvelina::e2e {

class ProgramRun {
public:
    static QString programPath();

    // `program`: the program to run, the build's own unless given (an installed copy, say).
    ProgramRun(const TestHome& home, const CapturedSoundDevice& device, QString program = programPath());
    ~ProgramRun();  // a program still running is killed
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Shows the program on X display `name` (a TestDisplay's) instead of drawing offscreen; before `start`.
    void showOnDisplay(const QString& name);
    // Gives the program the session bus at `address` (the test home has none); before `start`.
    void useSessionBus(const QString& address) { sessionBus_ = address; }
    // Sets a variable of the program's environment (an override such as TORVELINA_ASSETS_DIR); before `start`.
    void setVariable(const QString& name, const QString& value) { variables_.insert(name, value); }

    bool start(const QStringList& arguments = {});
    // The window exists (the running instance listens for a second start).
    bool waitUntilReady(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Asks the program to end, as the system does at log-out.
    void requestExit();
    // Whether it ended within `limit`.
    bool waitForExit(std::chrono::milliseconds limit);
    bool running() const { return process_.state() != QProcess::NotRunning; }
    int exitCode() const { return process_.exitCode(); }
    qint64 processId() const { return process_.processId(); }
    bool exitedNormally() const { return process_.exitStatus() == QProcess::NormalExit; }

    // A second start with `arguments`: its exit code, none when it did not end within `limit`. It
    // runs in `workingDirectory` (the work folder when empty); its output is appended to
    // secondStartOutput().
    std::optional<int> startSecond(const QStringList& arguments,
                                   std::chrono::milliseconds limit = std::chrono::seconds(30),
                                   const QString& workingDirectory = QString());

    QString secondStartOutput() const;
    // What the program wrote to its standard output and error, and its disk log.
    QString output() const;
    QString log() const;
    // Output and log together, for failure messages.
    std::string diagnostics() const;

private:
    QProcessEnvironment environment() const;

    const TestHome& home_;
    const CapturedSoundDevice& device_;
    const QString program_;
    QString display_;
    QString sessionBus_;
    QProcessEnvironment variables_;
    QProcess process_;
    QString outputFile_;
    int runNumber_ = 0;
};

}  // namespace torvelina::e2e
