// Start-up against a bare Qt Widgets window built in the same build: the time from exec to the
// first frame, the program with an empty library and with 50,000 tracks, five rounds taken in turn
// so a busy moment of the machine falls on all three alike, medians compared; then the resident
// memory of each 10 s after its first frame. Each runs in a home of its own (HOME and XDG folders
// in a temporary folder); the platform is offscreen unless the benchmark itself runs under xcb.

#include "bench/library/program_home.h"
#include "bench/support/bench_goals.h"
#include "tests/support/build_folders.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using torvelina::bench::GoalDirection;
using torvelina::bench::ProgramHome;
using torvelina::bench::reportFigure;
using torvelina::bench::reportGoal;

constexpr int kRounds = 5;
constexpr int kIdleMs = 10'000;

struct Contender {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
};

QProcessEnvironment startupEnvironment(const ProgramHome& home) {
    QProcessEnvironment env = home.environment();
    // Under a real X server the first frame is the first mapped one.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
    }
    return env;
}

Contender theProgram(const ProgramHome& home) {
    return {QString::fromStdString(testing_support::programPath()), {}, startupEnvironment(home)};
}

Contender theBareWindow(const ProgramHome& home) {
    return {QString::fromStdString(testing_support::buildFolder() + "/bin/bare_window"), {},
            startupEnvironment(home)};
}

// Milliseconds from exec to the line saying the first frame is up; -1 when none came. Started with
// posix_spawn rather than QProcess: a fork would copy the page tables of this large benchmark first
// and add tens of milliseconds to every start, the bare window's too.
double msToFirstFrame(const Contender& contender) {
    QProcessEnvironment env = contender.environment;
    env.insert("TORVELINA_EXIT_AFTER_FIRST_FRAME", "1");
    const QByteArray program = QFile::encodeName(contender.program);
    QList<QByteArray> arguments{program};
    for (const QString& argument : contender.arguments) arguments.append(argument.toLocal8Bit());
    QList<QByteArray> variables;
    for (const QString& variable : env.toStringList()) variables.append(variable.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (QByteArray& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double ms = -1;
    QByteArray output;
    while (spawned == 0 && ms < 0 && timer.elapsed() < 60'000) {
        pollfd ready{out[0], POLLIN, 0};
        if (poll(&ready, 1, 1000) <= 0) continue;
        char chunk[512];
        const ssize_t got = read(out[0], chunk, sizeof chunk);
        if (got <= 0) break;
        output.append(chunk, got);
        if (output.contains("first frame")) ms = double(timer.nsecsElapsed()) / 1e6;
    }
    close(out[0]);
    if (spawned == 0) {
        // It ends by itself after its first frame; one that hangs is ended.
        QElapsedTimer ending;
        ending.start();
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (ending.elapsed() > 10'000) kill(pid, SIGKILL);
            QThread::msleep(5);
        }
    }
    return ms;
}

// The resident memory in MB `kIdleMs` after the window came up; -1 when it did not.
double idleResidentMb(const Contender& contender, const QString& readySocket) {
    QProcess process;
    process.setProcessEnvironment(contender.environment);
    process.start(contender.program, contender.arguments);
    QElapsedTimer timer;
    timer.start();
    bool up = false;
    QByteArray output;
    while (!up && timer.elapsed() < 60'000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(20);
        output += process.readAllStandardOutput();
        up = readySocket.isEmpty() ? output.contains("first frame") : QFile::exists(readySocket);
    }
    double mb = -1;
    if (up) {
        QThread::msleep(kIdleMs);
        mb = double(torvelina::bench::residentKb(process.processId())) / 1024.0;
    }
    process.terminate();
    if (!process.waitForFinished(10'000)) process.kill();
    process.waitForFinished(10'000);
    return mb;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartupAgainstBareWindow(benchmark::State& state) {
    QTemporaryDir folder;
    const ProgramHome empty = torvelina::bench::prepareProgramHome(folder.filePath("empty"), 0);
    const ProgramHome full = torvelina::bench::prepareProgramHome(folder.filePath("full"), 50'000);
    const ProgramHome bareHome = torvelina::bench::prepareProgramHome(folder.filePath("bare"), 0);
    const Contender bare = theBareWindow(bareHome);
    const Contender programEmpty = theProgram(empty);
    const Contender programFull = theProgram(full);
    for (auto _ : state) {
        std::vector<double> bareMs, emptyMs, fullMs;
        for (int round = 0; round < kRounds; ++round) {
            bareMs.push_back(msToFirstFrame(bare));
            emptyMs.push_back(msToFirstFrame(programEmpty));
            fullMs.push_back(msToFirstFrame(programFull));
        }
        for (const auto* times : {&bareMs, &emptyMs, &fullMs}) {
            if (std::find(times->begin(), times->end(), -1.0) != times->end())
                return state.SkipWithError("a window showed no first frame");
        }
        const double bareMedian = median(bareMs), emptyMedian = median(emptyMs), fullMedian = median(fullMs);
        state.counters["bare_ms"] = bareMedian;
        state.counters["empty_ms"] = emptyMedian;
        state.counters["full_ms"] = fullMedian;
        reportFigure("bare Qt window, exec to first frame, median", bareMedian, "ms");
        reportFigure("program, empty library, exec to first frame, median", emptyMedian, "ms");
        reportFigure("program, 50,000 tracks, exec to first frame, median", fullMedian, "ms");
        reportGoal("start-up, empty library, times the bare window", emptyMedian / bareMedian, "x",
                   GoalDirection::atMost, 2);
        reportGoal("start-up, 50,000 tracks, times the bare window", fullMedian / bareMedian, "x",
                   GoalDirection::atMost, 3);

        const double bareMb =
            idleResidentMb(Contender{bare.program, {QStringLiteral("--stay")}, bare.environment}, QString());
        const double emptyMb = idleResidentMb(programEmpty, empty.windowReadySocket());
        const double fullMb = idleResidentMb(programFull, full.windowReadySocket());
        if (bareMb < 0 || emptyMb < 0 || fullMb < 0) return state.SkipWithError("a window never came up");
        reportFigure("bare Qt window, resident memory 10 s after its first frame", bareMb, "MB");
        reportFigure("program, empty library, resident memory 10 s after start-up", emptyMb, "MB");
        reportGoal("idle memory, empty library, times the bare window", emptyMb / bareMb, "x",
                   GoalDirection::atMost, 2);
        reportGoal("idle memory, 50,000 tracks", fullMb, "MB", GoalDirection::atMost, 150);
    }
}
BENCHMARK(BM_StartupAgainstBareWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
