/*
 * Runs a private PulseAudio server as a child process with a null sink, and records what is played
 * into that sink. The constructor starts the server in its own folder and polls until it answers;
 * startCapture() then spawns a recorder whose output a reader thread decodes into samples_. That
 * vector is shared with the query and wait methods under mutex_, and arrived_ wakes the waiters
 * after each read. Ending a process also reaps it, and the destructor stops the capture before the
 * server and then deletes the folder.
 */
#include "tests/support/private_sound_server.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {
namespace {

using namespace std::chrono_literals;

bool onPath(const char* tool) {
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The environment of this process with `changes` ("NAME=value") in place of the same names.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(changes.begin(), changes.end(), [&](const std::string& change) {
            // The = is part of the comparison, so an entry named HOM is not dropped by a change to
            // HOME.
            return change.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (!replaced) result.push_back(text);
    }
    result.insert(result.end(), changes.begin(), changes.end());
    return result;
}

// The pointers lead into the given strings, so those must stay alive and unchanged while the
// result is used.
std::vector<char*> pointersOf(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

pid_t spawnTool(std::vector<std::string> arguments, std::vector<std::string> environment,
                posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv = pointersOf(arguments);
    std::vector<char*> envp = pointersOf(environment);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// Without the guard, a pid of -1 would make kill() signal every process it may reach. Setting the
// pid to -1 after the blocking wait makes a second call do nothing, so a reaped pid is not
// signalled again.
void endProcess(pid_t& pid, int signal) {
    if (pid <= 0) return;
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

}  // namespace

bool PrivateSoundServer::available() { return onPath("pulseaudio") && onPath("parec") && onPath("pactl"); }

PrivateSoundServer::PrivateSoundServer(const std::string& folder, Transport transport)
    : folder_(folder), socket_(folder + "/native") {
    std::filesystem::create_directories(folder_);
    ::chmod(folder_.c_str(), 0700);
    // Applies to the whole process and is not undone here: a write to a server that has gone then
    // fails with EPIPE instead of ending the test.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> environment = environmentWith(
        {"HOME=" + folder_, "XDG_RUNTIME_DIR=" + folder_, "XDG_CONFIG_HOME=" + folder_ + "/config",
         "XDG_STATE_HOME=" + folder_ + "/state", "PULSE_RUNTIME_PATH=" + folder_,
         "PULSE_STATE_PATH=" + folder_ + "/state"});
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = folder_ + "/server.log";
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    serverPid_ = spawnTool(
        {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--system=no",
         transport == Transport::socket ? "--disable-shm=yes" : "--disable-shm=no", "--log-target=stderr",
         "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket_,
         "-L", std::string("module-null-sink sink_name=") + kSinkName +
                   " format=float32le rate=48000 channels=2 sink_properties='device.description=\"" +
                   kSinkDescription + "\"'"},
        environment, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (serverPid_ <= 0) return;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string command = "PULSE_SERVER='" + address() + "' pactl info >/dev/null 2>&1";
        // The socket file can exist before the server answers, so pactl has to succeed as well.
        if (std::filesystem::exists(socket_) && std::system(command.c_str()) == 0) {
            answered_ = true;
            break;
        }
        // An early exit is noticed without waiting for the deadline. This call also reaps the
        // child, so the pid is cleared to keep endProcess() from using it again.
        if (::waitpid(serverPid_, nullptr, WNOHANG) == serverPid_) {
            serverPid_ = -1;
            return;
        }
        std::this_thread::sleep_for(50ms);
    }
}

PrivateSoundServer::~PrivateSoundServer() {
    stopCapture();
    endProcess(serverPid_, SIGTERM);
    std::error_code ignored;
    // The whole folder goes, with anything else in it, so it should be given over to this server
    // alone.
    std::filesystem::remove_all(folder_, ignored);
}

void PrivateSoundServer::applyToThisProcess() const { ::setenv("PULSE_SERVER", address().c_str(), 1); }

bool PrivateSoundServer::startCapture() {
    stopCapture();
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // The recorder keeps only its stdout copy, and the parent closes its own write end below. The
    // reader sees the end of the stream only once no write end is left open.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    recorderPid_ = spawnTool({"parec", "--raw", "--format=float32le", "--rate=48000", "--channels=2",
                              "--latency-msec=20", "-d", std::string(kSinkName) + ".monitor"},
                             environmentWith({"PULSE_SERVER=" + address()}), &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (recorderPid_ <= 0) {
        ::close(pipeEnds[0]);
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        samples_.clear();
    }
    const int fd = pipeEnds[0];
    reader_ = std::thread([this, fd] { readLoop(fd); });
    return true;
}

void PrivateSoundServer::stopCapture() {
    // Order matters: ending the recorder closes the pipe, which ends readLoop() and lets join()
    // return. Joining first would block while the recorder runs.
    endProcess(recorderPid_, SIGTERM);
    if (reader_.joinable()) reader_.join();
}

void PrivateSoundServer::readLoop(int fd) {
    constexpr std::size_t kFrameBytes = sizeof(float) * kChannels;
    std::vector<char> chunk(16384);
    std::vector<char> partial;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        partial.insert(partial.end(), chunk.begin(), chunk.begin() + got);
        // A read may end inside a frame. With 2 channels a frame is 8 bytes, so 20 bytes give 2
        // whole frames and the last 4 stay in partial for the next read.
        const std::size_t whole = partial.size() / kFrameBytes;
        std::vector<float> decoded(whole * kChannels);
        std::memcpy(decoded.data(), partial.data(), whole * kFrameBytes);
        partial.erase(partial.begin(), partial.begin() + std::ptrdiff_t(whole * kFrameBytes));
        {
            std::lock_guard lock(mutex_);
            samples_.insert(samples_.end(), decoded.begin(), decoded.end());
        }
        arrived_.notify_all();
    }
    ::close(fd);
}

std::vector<float> PrivateSoundServer::samples() const {
    std::lock_guard lock(mutex_);
    return samples_;
}

std::size_t PrivateSoundServer::frames() const {
    std::lock_guard lock(mutex_);
    return samples_.size() / kChannels;
}

bool PrivateSoundServer::waitForFrames(std::size_t frames, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return samples_.size() / kChannels >= frames; });
}

bool PrivateSoundServer::waitForSound(std::size_t frames, std::chrono::milliseconds limit, float threshold) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] {
        // Leading silence is not counted. With 2 channels, a first loud sample at index 9601 lies
        // in frame 4800, so asking for 480 frames waits until 5280 are recorded.
        const auto loud = std::find_if(samples_.begin(), samples_.end(),
                                       [threshold](float v) { return std::fabs(v) > threshold; });
        if (loud == samples_.end()) return false;
        const auto firstFrame = std::size_t(loud - samples_.begin()) / kChannels;
        return samples_.size() / kChannels >= firstFrame + frames;
    });
}

std::string PrivateSoundServer::sinkInputs() const {
    // Error output of pactl ends up in the text as well; the text is empty when popen() fails.
    const std::string command = "PULSE_SERVER='" + address() + "' pactl list sink-inputs 2>&1";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
        ::pclose(pipe);
    }
    return text;
}

void PrivateSoundServer::kill() { endProcess(serverPid_, SIGKILL); }

}  // namespace testing_support
