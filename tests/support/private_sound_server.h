#pragma once
// A sound server of the test's own: `pulseaudio -n` in a folder of the test, with one null sink
// (32-bit float stereo at 48 kHz) whose monitor `parec` records into memory. Nothing of the
// machine's session is used or disturbed; the server ends with the object.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace testing_support {

class PrivateSoundServer {
public:
    static constexpr int kRateHz = 48000;
    static constexpr int kChannels = 2;
    static constexpr const char* kSinkName = "torvelina_null";
    static constexpr const char* kSinkDescription = "Torvelina test sink";

    // How clients hand the server their sound: through the socket, or through shared memory as a
    // desktop's server does (which adds the server's notices of each block it has played).
    enum class Transport { socket, sharedMemory };

    // Starts the server with its runtime files in `folder` (made when missing); `running()`
    // says whether it answered.
    explicit PrivateSoundServer(const std::string& folder, Transport transport = Transport::socket);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Whether `pulseaudio` and `parec` are installed at all.
    static bool available();
    bool running() const { return serverPid_ > 0 && answered_; }
    // The value of PULSE_SERVER for a client of this server.
    std::string address() const { return "unix:" + socket_; }
    // Points this process's sound-server clients at the server.
    void applyToThisProcess() const;

    // Starts recording the sink's monitor; the samples before this are not kept.
    bool startCapture();
    std::vector<float> samples() const;
    std::size_t frames() const;
    bool waitForFrames(std::size_t frames, std::chrono::milliseconds limit) const;
    // Waits until `frames` frames followed the first one whose magnitude exceeds `threshold`.
    bool waitForSound(std::size_t frames, std::chrono::milliseconds limit, float threshold = 0.01f) const;

    // `pactl list sink-inputs`, as the server lists the streams playing into it.
    std::string sinkInputs() const;
    // Ends the server at once (no clean shutdown), as a crash does.
    void kill();

private:
    void readLoop(int fd);
    void stopCapture();

    std::string folder_;
    std::string socket_;
    pid_t serverPid_ = -1;
    pid_t recorderPid_ = -1;
    bool answered_ = false;
    std::thread reader_;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<float> samples_;
};

}  // namespace testing_support
