/*
 * Carries audio from an FFmpeg input to interleaved 32-bit PCM in a byte buffer. The caller opens
 * the input, then the decoder, then configures the resampler and allocates packet and frame; after
 * that, decoded frames are converted onto the end of the buffer and taken from its front. The
 * stored input format tells a later frame of another format apart, and the stored output side
 * outlives such a change.
 */
#include "host/engine/decode/ffmpeg_audio_pipeline.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace torvelina::engine {

FfmpegAudioPipeline::FfmpegAudioPipeline(const FfmpegLibrary& ff) : ff_(ff) {}

FfmpegAudioPipeline::~FfmpegAudioPipeline() {
    releaseCodecChain();
    ff_.avPacketFree(&packet_);
    ff_.avFrameFree(&frame_);
    ff_.avChannelLayoutUninit(&inputLayout_);
    ff_.avChannelLayoutUninit(&outputLayout_);
}

// The free functions take the address of each pointer and null it, so a second call, such as the
// destructor's after an explicit release, does nothing.
void FfmpegAudioPipeline::releaseCodecChain() {
    ff_.swrFree(&resampler_);
    ff_.avcodecFreeContext(&codec_);
    ff_.avformatCloseInput(&format_);  // Also frees a context whose open never completed.
    streamIndex_ = -1;
}

int FfmpegAudioPipeline::openInput(const std::string& url, const AVInputFormat* forcedFormat,
                                   AVDictionary** options, const AVIOInterruptCB& interrupt) {
    format_ = ff_.avformatAllocContext();
    if (format_ == nullptr) {
        return AVERROR(ENOMEM);
    }
    // The callback must be in place before the open, because opening can itself block.
    format_->interrupt_callback = interrupt;
    // On failure avformat_open_input frees the context and nulls the pointer.
    return ff_.avformatOpenInput(&format_, url.c_str(), forcedFormat, options);
}

int FfmpegAudioPipeline::findStreamInfo() { return ff_.avformatFindStreamInfo(format_, nullptr); }

// The parameters, time base and thread settings have to be on the context before avcodecOpen2. A
// failure midway leaves the partly built context in codec_ for releaseCodecChain to free.
int FfmpegAudioPipeline::openBestAudioDecoder(DecoderThreads threads) {
    const AVCodec* decoder = nullptr;
    const int index = ff_.avFindBestStream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index < 0) {
        return index;
    }
    if (decoder == nullptr) {
        return AVERROR_DECODER_NOT_FOUND;
    }
    streamIndex_ = index;
    codec_ = ff_.avcodecAllocContext3(decoder);
    if (codec_ == nullptr) {
        return AVERROR(ENOMEM);
    }
    int result = ff_.avcodecParametersToContext(codec_, format_->streams[index]->codecpar);
    if (result < 0) {
        return result;
    }
    // The decoder needs the packet time base to interpret packet timestamps.
    codec_->pkt_timebase = format_->streams[index]->time_base;
    applyDecoderThreads(*codec_, *decoder, threads);
    result = ff_.avcodecOpen2(codec_, decoder, nullptr);
    if (result < 0) {
        return result;
    }
    return codec_->ch_layout.nb_channels < 1 ? AVERROR_INVALIDDATA : 0;
}

// What already exists is kept, so the call can be repeated, also after a failure that left one of
// the two allocated.
int FfmpegAudioPipeline::allocatePacketAndFrame() {
    if (packet_ == nullptr) {
        packet_ = ff_.avPacketAlloc();
    }
    if (frame_ == nullptr) {
        frame_ = ff_.avFrameAlloc();
    }
    return packet_ != nullptr && frame_ != nullptr ? 0 : AVERROR(ENOMEM);
}

// Gives null until a stream has been chosen and again after releaseCodecChain.
AVStream* FfmpegAudioPipeline::stream() const noexcept {
    return format_ != nullptr && streamIndex_ >= 0 ? format_->streams[streamIndex_] : nullptr;
}

std::string FfmpegAudioPipeline::codecName() const {
    if (codec_ == nullptr || codec_->codec == nullptr || codec_->codec->name == nullptr) {
        return {};
    }
    return std::string(codec_->codec->name).substr(0, 31);
}

void FfmpegAudioPipeline::usableLayout(const AVChannelLayout& source, int channels,
                                       AVChannelLayout* out) const {
    // Out is cleared first, so it must be an initialised layout and must not be the same object as
    // source.
    ff_.avChannelLayoutUninit(out);
    if (source.order != AV_CHANNEL_ORDER_UNSPEC && source.nb_channels == channels &&
        ff_.avChannelLayoutCopy(out, &source) == 0) {
        return;
    }
    ff_.avChannelLayoutDefault(out, channels);
}

void FfmpegAudioPipeline::outputLayoutFor(const AVChannelLayout& source, int channels,
                                          AVChannelLayout* out) const {
    if (channels <= 2) {
        usableLayout(source, channels, out);
    } else {
        ff_.avChannelLayoutUninit(out);
        ff_.avChannelLayoutDefault(out, 2);
    }
}

int FfmpegAudioPipeline::configureResampler(const AVChannelLayout& inputLayout, AVSampleFormat inputFormat,
                                            int inputRateHz, const AVChannelLayout& outputLayout,
                                            int outputRateHz) {
    ff_.swrFree(&resampler_);
    // The layouts are copied into members, so the caller may free its own afterwards. The format
    // and rates stored next are what convertFrame compares frames with and sizes its output by.
    usableLayout(inputLayout, inputLayout.nb_channels, &inputLayout_);
    usableLayout(outputLayout, outputLayout.nb_channels, &outputLayout_);
    inputFormat_ = inputFormat;
    inputRateHz_ = inputRateHz;
    outputRateHz_ = outputRateHz;
    int result = ff_.swrAllocSetOpts2(&resampler_, &outputLayout_, AV_SAMPLE_FMT_S32, outputRateHz,
                                      &inputLayout_, inputFormat, inputRateHz, 0, nullptr);
    if (result < 0) {
        return result;
    }
    return ff_.swrInit(resampler_);
}

int FfmpegAudioPipeline::resetResampler() {
    // Running swrInit again on the same context keeps its configured formats and rates while
    // clearing its internal buffers.
    return resampler_ != nullptr ? ff_.swrInit(resampler_) : AVERROR(EINVAL);
}

int64_t FfmpegAudioPipeline::resamplerDelayInputSamples() const {
    return resampler_ != nullptr ? ff_.swrGetDelay(resampler_, inputRateHz_) : 0;
}

// Makes space after the unread bytes for the given number of samples per channel. With 4000 bytes
// filled and 3000 read, 1000 bytes move to the front, and room for 100 stereo samples then needs
// 1800 bytes. The vector may be reallocated, so write pointers have to be taken after this call.
int FfmpegAudioPipeline::ensureBufferRoom(int64_t samplesPerChannel) {
    // Compact first: unread bytes move to the front.
    if (bufferReadOffset_ > 0) {
        const size_t unread = bufferedBytes();
        if (unread > 0) {
            std::memmove(buffer_.data(), buffer_.data() + bufferReadOffset_, unread);
        }
        bufferFill_ = unread;
        bufferReadOffset_ = 0;
    }
    const int64_t frameBytes = int64_t{kBytesPerSample} * outputChannels();
    const int64_t needed = static_cast<int64_t>(bufferFill_) + samplesPerChannel * frameBytes;
    if (samplesPerChannel < 0 || needed > INT_MAX) {
        return AVERROR(ENOMEM);
    }
    if (static_cast<size_t>(needed) > buffer_.size()) {
        buffer_.resize(static_cast<size_t>(needed));
    }
    return 0;
}

int FfmpegAudioPipeline::reconfigureForFrame(const AVFrame& frame) {
    // A chained stream may change format mid-way; the output side stays as it is.
    AVChannelLayout output{};
    // The output layout is copied first because configureResampler clears outputLayout_ before
    // reading its argument; passing the member itself would replace it with the default layout for
    // its channel count.
    ff_.avChannelLayoutCopy(&output, &outputLayout_);
    const int result = configureResampler(frame.ch_layout, static_cast<AVSampleFormat>(frame.format),
                                          frame.sample_rate, output, outputRateHz_);
    ff_.avChannelLayoutUninit(&output);
    return result;
}

int FfmpegAudioPipeline::convertFrame(const AVFrame& frame, int skipSamples) {
    // The resampler takes at most 64 channels.
    constexpr int kMaxChannels = 64;
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = ff_.avSampleFmtIsPlanar(format) != 0;
    const int planes = planar ? frame.ch_layout.nb_channels : 1;
    if (resampler_ == nullptr || skipSamples < 0 || skipSamples > frame.nb_samples || planes < 1 ||
        planes > kMaxChannels) {
        return AVERROR(EINVAL);
    }
    // Planar data advances each plane by one channel's samples, interleaved data by whole frames.
    // Skipping 100 samples of 16-bit stereo is 200 bytes per plane or 400 bytes interleaved.
    const int64_t skipBytes =
        int64_t{skipSamples} * ff_.avGetBytesPerSample(format) * (planar ? 1 : frame.ch_layout.nb_channels);
    std::array<const uint8_t*, kMaxChannels> input{};
    for (int plane = 0; plane < planes; ++plane) {
        input[static_cast<size_t>(plane)] = frame.extended_data[plane] + skipBytes;
    }
    const int inputSamples = frame.nb_samples - skipSamples;
    // A rate or channel count of zero in the frame means it is not stated and does not count as a
    // change.
    const bool formatChanged =
        frame.format != inputFormat_ || (frame.sample_rate > 0 && frame.sample_rate != inputRateHz_) ||
        (frame.ch_layout.nb_channels > 0 && frame.ch_layout.nb_channels != inputLayout_.nb_channels);
    if (formatChanged && frame.sample_rate > 0 && frame.ch_layout.nb_channels > 0) {
        const int result = reconfigureForFrame(frame);
        if (result < 0) {
            return result;
        }
    }
    // Computed after a possible reconfiguration, since that changes the rate and the delay. A
    // delay of 16 plus 1024 new samples from 48000 to 24000 Hz asks for room for 520.
    const int64_t room = ff_.avRescaleRnd(resamplerDelayInputSamples() + inputSamples, outputRateHz_,
                                          inputRateHz_, AV_ROUND_UP);
    int result = ensureBufferRoom(room);
    if (result < 0) {
        return result;
    }
    uint8_t* out = buffer_.data() + bufferFill_;
    result = ff_.swrConvert(resampler_, &out, static_cast<int>(room), input.data(), inputSamples);
    if (result < 0) {
        return result;
    }
    // The buffer grows by what the resampler produced, which may be less than the room reserved.
    bufferFill_ += static_cast<size_t>(result) * kBytesPerSample * outputChannels();
    return result;
}

int FfmpegAudioPipeline::receiveAndConvert() {
    const int received = ff_.avcodecReceiveFrame(codec_, frame_);
    if (received < 0) {
        return received;
    }
    const int converted = convertFrame(*frame_);
    // The frame is released before the result is looked at, so a failed conversion does not keep
    // its data. The positive sample count becomes 0 to keep the return to success or error code.
    ff_.avFrameUnref(frame_);
    return converted < 0 ? converted : 0;
}

int FfmpegAudioPipeline::flushResampler() {
    if (resampler_ == nullptr) {
        return 0;
    }
    // The room covers the reported delay plus 64 input samples of slack; the null input below asks
    // the resampler to give out its remainder.
    const int64_t room =
        ff_.avRescaleRnd(resamplerDelayInputSamples() + 64, outputRateHz_, inputRateHz_, AV_ROUND_UP);
    int result = ensureBufferRoom(room);
    if (result < 0) {
        return result;
    }
    uint8_t* out = buffer_.data() + bufferFill_;
    result = ff_.swrConvert(resampler_, &out, static_cast<int>(room), nullptr, 0);
    if (result < 0) {
        return result;
    }
    bufferFill_ += static_cast<size_t>(result) * kBytesPerSample * outputChannels();
    return result;
}

size_t FfmpegAudioPipeline::takeBuffered(uint8_t* destination, size_t bytes) noexcept {
    const size_t count = std::min(bytes, bufferedBytes());
    std::memcpy(destination, buffer_.data() + bufferReadOffset_, count);
    bufferReadOffset_ += count;
    // Once drained, both offsets return to zero, so the next append has nothing to move.
    if (bufferReadOffset_ == bufferFill_) {
        clearBuffer();
    }
    return count;
}

}  // namespace torvelina::engine
