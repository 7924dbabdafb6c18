/*
 * Runs the program under test as a child process and hands the tests its state, exit code and
 * text. `start` assembles the environment from the test home, the captured sound device and
 * whatever the setters stored, so a setter called later does not reach the running process. Output
 * goes to files in the work folder instead of pipes, so it can be read both during a run and after
 * it. A second start gets the same environment but a process of its own, which has ended or been
 * killed when the call returns.
 */
#include "e2e/support/program_run.h"
#include "tests/support/build_folders.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace torvelina::e2e {

namespace {

// A file that cannot be opened reads as empty text, so `diagnostics` still works before the
// program has written a log.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

QString ProgramRun::programPath() { return QString::fromStdString(testing_support::programPath()); }

ProgramRun::ProgramRun(const TestHome& home, const CapturedSoundDevice& device, QString program)
    : home_(home), device_(device), program_(std::move(program)) {}

ProgramRun::~ProgramRun() {
    if (!running()) return;
    process_.kill();
    process_.waitForFinished(10000);
}

QProcessEnvironment ProgramRun::environment() const {
    // Later inserts replace earlier ones: a display overrides the home's offscreen platform, and
    // `variables_` comes last so that a test's own setting wins over everything above it.
    QProcessEnvironment env = home_.environment();
    env.insert(QStringLiteral("ALSA_CONFIG_PATH"), device_.alsaConfigPath());
    if (!display_.isEmpty()) {
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    if (!sessionBus_.isEmpty()) env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionBus_);
    env.insert(variables_);
    return env;
}

void ProgramRun::showOnDisplay(const QString& name) { display_ = name; }

bool ProgramRun::start(const QStringList& arguments) {
    // Counted across the whole test process, so two runs sharing one home write to program-1.out
    // and program-2.out and not over each other.
    static int runs = 0;
    runNumber_ = ++runs;
    outputFile_ = home_.workDir() + QStringLiteral("/program-%1.out").arg(runNumber_);
    process_.setProcessEnvironment(environment());
    process_.setWorkingDirectory(home_.workDir());
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(outputFile_);
    process_.start(program_, arguments);
    return process_.waitForStarted(10000);
}

bool ProgramRun::waitUntilReady(std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < limit.count()) {
        if (QFileInfo::exists(home_.readySocket())) return true;
        // A program that died will not open its socket any more, so the wait ends here and not at
        // the limit.
        if (!running()) return false;
        QThread::msleep(20);
    }
    return false;
}

void ProgramRun::requestExit() { process_.terminate(); }

bool ProgramRun::waitForExit(std::chrono::milliseconds limit) {
    // `waitForFinished` also returns false for a process that had already ended before the call;
    // `running` tells that case from a timeout.
    return process_.waitForFinished(int(limit.count())) || !running();
}

std::optional<int> ProgramRun::startSecond(const QStringList& arguments, std::chrono::milliseconds limit,
                                           const QString& workingDirectory) {
    QProcess second;
    second.setProcessEnvironment(environment());
    second.setWorkingDirectory(workingDirectory.isEmpty() ? home_.workDir() : workingDirectory);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.setStandardOutputFile(home_.workDir() + QStringLiteral("/second-start.out"), QIODevice::Append);
    second.start(program_, arguments);
    if (!second.waitForFinished(int(limit.count()))) {
        // Reached on a timeout, and also when the program could not be started at all; both give
        // no exit code.
        second.kill();
        second.waitForFinished(5000);
        return std::nullopt;
    }
    return second.exitCode();
}

QString ProgramRun::secondStartOutput() const { return readText(home_.workDir() + QStringLiteral("/second-start.out")); }

QString ProgramRun::output() const { return readText(outputFile_); }

QString ProgramRun::log() const { return readText(home_.logFile()); }

std::string ProgramRun::diagnostics() const {
    return ("--- program output ---\n" + output() + "\n--- disk log ---\n" + log()).toStdString();
}

}  // namespace torvelina::e2e
