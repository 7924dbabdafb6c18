#pragma once
// The native half of the audio decoder plug-in, on "torvelina.audio/decoder": "getWaveform"
// {"path", "samples", "normalization": "perFile"} answers with the file's loudness envelope, a
// list of `samples` doubles in 0..1. Files are decoded one at a time on the channel's own worker
// thread, which receives copies of the requests and answers with copies; a file that cannot be
// decoded is answered with the error "waveform_failed".

#include "host/engine/analysis/loudness_frame_source.h"
#include "platform/toolkit/method_channel.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace host {

inline constexpr const char* kAudioDecoderChannelName = "torvelina.audio/decoder";

class AudioDecoderChannel {
public:
    explicit AudioDecoderChannel(toolkit::BinaryMessenger& messenger,
                                 torvelina::engine::LoudnessSourceOpener open = {});
    // Abandons the file being read and every waiting request.
    ~AudioDecoderChannel();
    AudioDecoderChannel(const AudioDecoderChannel&) = delete;
    AudioDecoderChannel& operator=(const AudioDecoderChannel&) = delete;

private:
    struct Job {
        std::string path;
        int samples = 0;
        std::unique_ptr<toolkit::MethodResult> result;
    };

    void handle(const toolkit::MethodCall& call, std::unique_ptr<toolkit::MethodResult> result);
    void work();

    toolkit::MethodChannel channel_;
    torvelina::engine::LoudnessSourceOpener open_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

}  // namespace host
