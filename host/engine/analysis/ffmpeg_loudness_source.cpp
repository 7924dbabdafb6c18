#include "host/engine/analysis/ffmpeg_loudness_source.h"

#include "host/engine/decode/ffmpeg_error.h"
#include "host/engine/decode/media_duration.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "host/engine/decode/decoder_threads.h"

namespace torvelina::engine {
namespace {

struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

std::string ffmpegError(const char* what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return std::string("FFmpeg: ") + what + ": " + text;
}

class FfmpegLoudnessSource final : public LoudnessFrameSource {
public:
    ~FfmpegLoudnessSource() override { av_channel_layout_uninit(&outputLayout_); }

    Result<void> open(const std::string& path, int maxRateHz);

    int sampleRateHz() const override { return outputRateHz_; }
    int channels() const override { return outputLayout_.nb_channels; }
    std::int64_t durationMs() const override { return durationMs_; }
    std::int64_t read(std::int32_t* samples, std::size_t capacity) override;
    bool seek(std::int64_t positionMs) override;
    bool seekExactly(std::int64_t positionMs) override;

private:
    bool convert(const std::uint8_t** input, int inputSamples);
    // After an exact seek: drops what the received frame holds before the target. False when
    // the whole frame lies before it.
    bool keepFromTarget();

    std::unique_ptr<AVFormatContext, FormatCloser> format_;
    std::unique_ptr<AVCodecContext, CodecFreer> decoder_;
    std::unique_ptr<SwrContext, ResamplerFreer> resampler_;
    std::unique_ptr<AVPacket, PacketFreer> packet_;
    std::unique_ptr<AVFrame, FrameFreer> frame_;
    AVChannelLayout outputLayout_{};
    int streamIndex_ = -1;
    int inputRateHz_ = 0;
    int outputRateHz_ = 0;
    std::int64_t durationMs_ = 0;
    std::vector<std::int32_t> buffer_;
    std::size_t bufferFill_ = 0;  // samples
    std::size_t bufferRead_ = 0;  // samples
    bool inputExhausted_ = false;
    bool decoderDrained_ = false;
    bool resamplerFlushed_ = false;
    std::int64_t exactTargetMs_ = -1;   // an exact seek's target until a frame reaches it
    std::size_t skipOutputFrames_ = 0;  // of the frame being converted, before the target
};

Result<void> FfmpegLoudnessSource::open(const std::string& path, int maxRateHz) {
    // Only files and http(s) addresses: a path must not reach FFmpeg's other protocols
    // ("concat:", "pipe:", "subfile:" ...) by its spelling.
    const bool remote = path.starts_with("http://") || path.starts_with("https://");
    AVDictionary* options = nullptr;
    if (remote) {
        av_dict_set(&options, "protocol_whitelist", "http,https,tcp,tls,crypto,httpproxy", 0);
        av_dict_set(&options, "rw_timeout", "15000000", 0);
        av_dict_set(&options, "user_agent", "TORVELINA AUDIO", 0);
    } else {
        av_dict_set(&options, "protocol_whitelist", "file", 0);
    }
    const std::string url = remote ? path : "file:" + path;
    AVFormatContext* format = nullptr;
    const int opened = avformat_open_input(&format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return Error{ffmpegError("open", opened)};
    format_.reset(format);
    if (const int code = avformat_find_stream_info(format, nullptr); code < 0) {
        return Error{ffmpegError("stream information", code)};
    }
    const AVCodec* codec = nullptr;
    streamIndex_ = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex_ < 0 || codec == nullptr) return Error{"FFmpeg: no audio stream"};
    const AVStream* stream = format->streams[streamIndex_];

    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_) return Error{"FFmpeg: out of memory"};
    if (const int code = avcodec_parameters_to_context(decoder_.get(), stream->codecpar); code < 0) {
        return Error{ffmpegError("decoder parameters", code)};
    }
    decoder_->pkt_timebase = stream->time_base;
    applyDecoderThreads(*decoder_, *codec, DecoderThreads::FrameThreads);
    if (const int code = avcodec_open2(decoder_.get(), codec, nullptr); code < 0) {
        return Error{ffmpegError("decoder", code)};
    }

    const int inputChannels = decoder_->ch_layout.nb_channels;
    if (inputChannels <= 0) return Error{ffmpegError("channels", AVERROR_INVALIDDATA)};
    AVChannelLayout inputLayout{};
    if (decoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&inputLayout, inputChannels);
    } else {
        av_channel_layout_copy(&inputLayout, &decoder_->ch_layout);
    }
    if (inputChannels <= 2) {
        av_channel_layout_copy(&outputLayout_, &inputLayout);
    } else {
        outputLayout_ = AV_CHANNEL_LAYOUT_STEREO;
    }

    inputRateHz_ = decoder_->sample_rate;
    if (inputRateHz_ <= 0) {
        av_channel_layout_uninit(&inputLayout);
        return Error{ffmpegError("sample rate", AVERROR_INVALIDDATA)};
    }
    outputRateHz_ = inputRateHz_;
    while (maxRateHz >= 1 && outputRateHz_ > maxRateHz && outputRateHz_ % 2 == 0) outputRateHz_ /= 2;

    SwrContext* resampler = nullptr;
    const int code = swr_alloc_set_opts2(&resampler, &outputLayout_, AV_SAMPLE_FMT_S32, outputRateHz_,
                                         &inputLayout, decoder_->sample_fmt, inputRateHz_, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    resampler_.reset(resampler);
    if (code < 0) return Error{ffmpegError("resampler", code)};
    if (const int initCode = swr_init(resampler); initCode < 0)
        return Error{ffmpegError("resampler", initCode)};

    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    if (!packet_ || !frame_) return Error{"FFmpeg: out of memory"};
    // The decoder's own rules, down to the bounded packet scan of a file that states neither
    // its length nor its bit rate: without a length the excerpt plan would read it whole.
    durationMs_ = mediaDurationMs(format, streamIndex_, packet_.get(), remote ? std::string() : path);
    return {};
}

bool FfmpegLoudnessSource::convert(const std::uint8_t** input, int inputSamples) {
    const int room = swr_get_out_samples(resampler_.get(), inputSamples);
    if (room < 0) return false;
    const auto channelCount = static_cast<std::size_t>(outputLayout_.nb_channels);
    const std::size_t needed = static_cast<std::size_t>(room) * channelCount;
    if (needed > static_cast<std::size_t>(std::numeric_limits<int>::max()) / sizeof(std::int32_t))
        return false;
    if (buffer_.size() < needed) buffer_.resize(needed);
    auto* out = reinterpret_cast<std::uint8_t*>(buffer_.data());
    const int produced = swr_convert(resampler_.get(), &out, room, input, inputSamples);
    if (produced < 0) return false;
    bufferFill_ = static_cast<std::size_t>(produced) * channelCount;
    bufferRead_ = 0;
    return true;
}

std::int64_t FfmpegLoudnessSource::read(std::int32_t* samples, std::size_t capacity) {
    const auto channelCount = static_cast<std::size_t>(outputLayout_.nb_channels);
    capacity -= capacity % channelCount;
    std::size_t delivered = 0;
    int failure = 0;
    while (delivered < capacity) {
        if (bufferRead_ < bufferFill_) {
            const std::size_t count = std::min(capacity - delivered, bufferFill_ - bufferRead_);
            std::memcpy(samples + delivered, buffer_.data() + bufferRead_, count * sizeof(std::int32_t));
            bufferRead_ += count;
            delivered += count;
            continue;
        }
        if (decoderDrained_) {
            if (resamplerFlushed_ || inputRateHz_ == outputRateHz_) break;
            resamplerFlushed_ = true;
            if (!convert(nullptr, 0) || bufferFill_ == 0) break;
            continue;
        }
        const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
        if (received == 0) {
            if (exactTargetMs_ >= 0 && !keepFromTarget()) {
                av_frame_unref(frame_.get());
                continue;
            }
            const bool converted =
                convert(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
            av_frame_unref(frame_.get());
            if (!converted) {
                failure = AVERROR(ENOMEM);
                break;
            }
            if (skipOutputFrames_ > 0) {
                const auto channelCount = static_cast<std::size_t>(outputLayout_.nb_channels);
                bufferRead_ = std::min(bufferFill_, skipOutputFrames_ * channelCount);
                skipOutputFrames_ = 0;
            }
        } else if (received == AVERROR_EOF) {
            decoderDrained_ = true;
        } else if (received == AVERROR(EAGAIN)) {
            if (inputExhausted_) {
                decoderDrained_ = true;  // flushed decoder with nothing more to give
                continue;
            }
            const int demuxed = av_read_frame(format_.get(), packet_.get());
            if (demuxed == AVERROR_EOF) {
                inputExhausted_ = true;
                avcodec_send_packet(decoder_.get(), nullptr);
                continue;
            }
            if (demuxed < 0) {
                failure = demuxed;
                break;
            }
            int sent = 0;
            if (packet_->stream_index == streamIndex_)
                sent = avcodec_send_packet(decoder_.get(), packet_.get());
            av_packet_unref(packet_.get());
            if (isUndecodablePacket(sent)) continue;  // skipped, as the player's decoder does
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                failure = sent;
                break;
            }
        } else {
            failure = received;
            break;
        }
    }
    if (delivered == 0 && failure < 0) return failure;
    return static_cast<std::int64_t>(delivered);
}

bool FfmpegLoudnessSource::seek(std::int64_t positionMs) {
    const AVStream* stream = format_->streams[streamIndex_];
    const std::int64_t target = av_rescale_q(positionMs, AVRational{1, 1000}, stream->time_base);
    if (av_seek_frame(format_.get(), streamIndex_, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(decoder_.get());
    if (swr_init(resampler_.get()) < 0) return false;  // drops the samples it held back
    bufferFill_ = 0;
    bufferRead_ = 0;
    inputExhausted_ = false;
    decoderDrained_ = false;
    resamplerFlushed_ = false;
    exactTargetMs_ = -1;
    skipOutputFrames_ = 0;
    return true;
}

bool FfmpegLoudnessSource::seekExactly(std::int64_t positionMs) {
    if (!seek(positionMs)) return false;
    exactTargetMs_ = std::max<std::int64_t>(0, positionMs);
    return true;
}

bool FfmpegLoudnessSource::keepFromTarget() {
    const std::int64_t pts = frame_->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
        exactTargetMs_ = -1;  // no time to go by: read on from the seek point
        return true;
    }
    const AVRational base = format_->streams[streamIndex_]->time_base;
    const double startSeconds = double(pts) * av_q2d(base);
    const double targetSeconds = double(exactTargetMs_) / 1000.0;
    const double endSeconds = startSeconds + double(frame_->nb_samples) / double(inputRateHz_);
    if (endSeconds <= targetSeconds) return false;
    exactTargetMs_ = -1;
    if (targetSeconds > startSeconds)
        skipOutputFrames_ = static_cast<std::size_t>((targetSeconds - startSeconds) * outputRateHz_);
    return true;
}

}  // namespace

Result<std::unique_ptr<LoudnessFrameSource>> openFfmpegLoudnessSource(const std::string& path,
                                                                      int maxRateHz) {
    auto source = std::make_unique<FfmpegLoudnessSource>();
    if (auto opened = source->open(path, maxRateHz); !opened) return opened.error();
    return std::unique_ptr<LoudnessFrameSource>(std::move(source));
}

}  // namespace torvelina::engine
