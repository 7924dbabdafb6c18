#pragma once
// The native half of the audio decoder plug-in, on "torvelina.audio/decoder":
// - "getWaveform" {"path", "samples", "normalization": "perFile"} answers with the file's
//   loudness envelope, a list of `samples` doubles in 0..1; a file that cannot be decoded is
//   answered with the error "waveform_failed".
// - "getSpectrum" {"path", "positionMs", "numberOfBands"} answers with the spectrum of the
//   audio from that position, `numberOfBands` (1..128) doubles in 0..1 from 20 Hz to 20 kHz on
//   a logarithmic axis; a file that cannot be read is answered with "spectrum_failed".
// Each kind has its own worker thread, which receives copies of the requests in arrival order
// and answers with copies: a spectrum never waits behind a long waveform decode.

#include "host/engine/analysis/loudness_frame_source.h"
#include "platform/toolkit/method_channel.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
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
    // Abandons the files being read and every waiting request.
    ~AudioDecoderChannel();
    AudioDecoderChannel(const AudioDecoderChannel&) = delete;
    AudioDecoderChannel& operator=(const AudioDecoderChannel&) = delete;

private:
    struct Job {
        std::string path;
        int count = 0;                // waveform samples or spectrum bands
        std::int64_t positionMs = 0;  // spectra only
        std::unique_ptr<toolkit::MethodResult> result;
    };
    // One worker with its queue.
    class Lane {
    public:
        using Work = std::function<void(Job&, const std::atomic<bool>& stop)>;
        Lane(Work work, std::string closedCode, std::string closedText);
        ~Lane();
        void push(Job job);

    private:
        void run();

        Work work_;
        std::string closedCode_, closedText_;
        std::mutex mutex_;
        std::condition_variable wake_;
        std::deque<Job> jobs_;
        std::atomic<bool> stop_{false};
        std::thread worker_;
    };

    void handle(const toolkit::MethodCall& call, std::unique_ptr<toolkit::MethodResult> result);
    void handleWaveform(const toolkit::EncodableMap* arguments,
                        std::unique_ptr<toolkit::MethodResult> result);
    void handleSpectrum(const toolkit::EncodableMap* arguments,
                        std::unique_ptr<toolkit::MethodResult> result);

    toolkit::MethodChannel channel_;
    torvelina::engine::LoudnessSourceOpener open_;
    std::unique_ptr<Lane> waveforms_;
    std::unique_ptr<Lane> spectra_;
};

}  // namespace host
