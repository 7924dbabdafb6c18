#pragma once
// The FFmpeg chain shared by the file decoder and the live stream input: demuxer, audio
// decoder, resampler to interleaved signed 32-bit PCM, one reusable packet and frame, and
// the conversion buffer that holds converted bytes until they are read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/engine/decode/decoder_threads.h"
#include "platform/ffmpeg/ffmpeg_library.h"

namespace torvelina::engine {

class FfmpegAudioPipeline {
public:
    static constexpr int kBytesPerSample = 4;

    explicit FfmpegAudioPipeline(const FfmpegLibrary& ff);
    ~FfmpegAudioPipeline();
    FfmpegAudioPipeline(const FfmpegAudioPipeline&) = delete;
    FfmpegAudioPipeline& operator=(const FfmpegAudioPipeline&) = delete;

    // Demuxer and decoder. Each returns 0 or an FFmpeg error code.
    int openInput(const std::string& url, const AVInputFormat* forcedFormat, AVDictionary** options,
                  const AVIOInterruptCB& interrupt);
    int findStreamInfo();
    // Best audio stream, its decoder opened; a channel count below 1 is invalid data.
    int openBestAudioDecoder(DecoderThreads threads);
    int allocatePacketAndFrame();
    // Releases resampler, decoder and demuxer (in that order); packet, frame and buffer stay.
    void releaseCodecChain();

    // Resampler from the given input to signed 32-bit interleaved samples.
    int configureResampler(const AVChannelLayout& inputLayout, AVSampleFormat inputFormat, int inputRateHz,
                           const AVChannelLayout& outputLayout, int outputRateHz);
    // Re-initialises the resampler, dropping the samples it holds back.
    int resetResampler();
    // Appends a decoded frame, converted, to the buffer, leaving out its first `skipSamples`
    // samples per channel. Returns samples per channel added.
    int convertFrame(const AVFrame& frame, int skipSamples = 0);
    // Takes one frame from the decoder and appends it, converted. Returns 0 when a frame was
    // added, else the decoder's code (try again, end of file) or an error of either step.
    int receiveAndConvert();
    // Appends what the resampler holds back. Returns samples per channel added.
    int flushResampler();
    int64_t resamplerDelayInputSamples() const;

    size_t bufferedBytes() const noexcept { return bufferFill_ - bufferReadOffset_; }
    size_t takeBuffered(uint8_t* destination, size_t bytes) noexcept;
    void clearBuffer() noexcept { bufferFill_ = bufferReadOffset_ = 0; }

    AVFormatContext* format() const noexcept { return format_; }
    AVCodecContext* codec() const noexcept { return codec_; }
    AVStream* stream() const noexcept;
    int streamIndex() const noexcept { return streamIndex_; }
    AVPacket* packet() const noexcept { return packet_; }
    AVFrame* frame() const noexcept { return frame_; }
    int inputRateHz() const noexcept { return inputRateHz_; }
    int outputRateHz() const noexcept { return outputRateHz_; }
    int outputChannels() const noexcept { return outputLayout_.nb_channels; }
    const AVChannelLayout& outputLayout() const noexcept { return outputLayout_; }
    std::string codecName() const;

    // A layout FFmpeg can rematrix from: an unspecified order becomes the default layout
    // for the channel count.
    void usableLayout(const AVChannelLayout& source, int channels, AVChannelLayout* out) const;
    // The output layout for a source: 1 or 2 channels keep their layout, more fold to stereo.
    void outputLayoutFor(const AVChannelLayout& source, int channels, AVChannelLayout* out) const;

private:
    int ensureBufferRoom(int64_t samplesPerChannel);
    int reconfigureForFrame(const AVFrame& frame);

    const FfmpegLibrary& ff_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int streamIndex_ = -1;

    AVChannelLayout inputLayout_{};
    AVSampleFormat inputFormat_ = AV_SAMPLE_FMT_NONE;
    int inputRateHz_ = 0;
    AVChannelLayout outputLayout_{};
    int outputRateHz_ = 0;

    std::vector<uint8_t> buffer_;
    size_t bufferFill_ = 0;
    size_t bufferReadOffset_ = 0;
};

}  // namespace torvelina::engine
