/*
 * Reads one audio stream through FFmpeg and hands it out as interleaved 32-bit samples. open()
 * builds the chain of demuxer, decoder and resampler; read() pulls from its far end: it empties
 * buffer_ first, asks the decoder for a frame when the buffer is used up, and reads a packet only
 * when the decoder wants input. Three flags record how far the end of the file has travelled down
 * that chain, and a seek clears them together with the buffer. The factory gives out a source only
 * after open() has succeeded, so the other methods rely on a valid stream, layout and rate.
 */
#include "host/engine/analysis/ffmpeg_loudness_source.h"

#include "host/engine/decode/ffmpeg_error.h"
#include "host/engine/decode/media_duration.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "host/engine/decode/decoder_threads.h"
#include "platform/ffmpeg/ffmpeg_library.h"

namespace torvelina::engine {
namespace {

// Frees an FFmpeg object with the library's function that takes its address.
template <class T, auto FfmpegLibrary::*free>
struct Freer {
    // The free functions are members of the library object, so each deleter carries a pointer to
    // it, and the library has to outlive what it frees.
    const FfmpegLibrary* ff;
    void operator()(T* object) const { (ff->*free)(&object); }
};
using FormatCloser = Freer<AVFormatContext, &FfmpegLibrary::avformatCloseInput>;
using CodecFreer = Freer<AVCodecContext, &FfmpegLibrary::avcodecFreeContext>;
using ResamplerFreer = Freer<SwrContext, &FfmpegLibrary::swrFree>;
using PacketFreer = Freer<AVPacket, &FfmpegLibrary::avPacketFree>;
using FrameFreer = Freer<AVFrame, &FfmpegLibrary::avFrameFree>;

// Members are declared in the order of the chain, so frame, packet, resampler and decoder are
// freed before the format context that owns the streams. When open() fails half way, these owners
// free whatever was already made.
class FfmpegLoudnessSource final : public LoudnessFrameSource {
public:
    explicit FfmpegLoudnessSource(const FfmpegLibrary& ff)
        : ff_(ff),
          format_(nullptr, FormatCloser{&ff}),
          decoder_(nullptr, CodecFreer{&ff}),
          resampler_(nullptr, ResamplerFreer{&ff}),
          packet_(nullptr, PacketFreer{&ff}),
          frame_(nullptr, FrameFreer{&ff}) {}
    // The layout is a plain struct that can own a channel map, so it has to be released by hand.
    ~FfmpegLoudnessSource() override { ff_.avChannelLayoutUninit(&outputLayout_); }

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
    std::string ffmpegError(const char* what, int code) const {
        return std::string("FFmpeg: ") + what + ": " + ff_.errorText(code);
    }

    const FfmpegLibrary& ff_;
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
    // Converted samples still to be handed out lie from bufferRead_ up to bufferFill_. Both count
    // single samples, so 100 stereo frames are 200. The vector only grows and may be longer than
    // the fill.
    std::vector<std::int32_t> buffer_;
    std::size_t bufferFill_ = 0;  // samples
    std::size_t bufferRead_ = 0;  // samples
    // These turn true in this order: the demuxer has no packets left, the decoder has given its
    // last frame, the resampler has been asked for its tail.
    bool inputExhausted_ = false;
    bool decoderDrained_ = false;
    bool resamplerFlushed_ = false;
    std::int64_t exactTargetMs_ = -1;   // an exact seek's target until a frame reaches it
    std::size_t skipOutputFrames_ = 0;  // of the frame being converted, before the target
};

// After an error the object is only partly set up and must not be read; the factory discards it.
Result<void> FfmpegLoudnessSource::open(const std::string& path, int maxRateHz) {
    // Only files and http(s) addresses: a path must not reach FFmpeg's other protocols
    // ("concat:", "pipe:", "subfile:" ...) by its spelling.
    const bool remote = path.starts_with("http://") || path.starts_with("https://");
    AVDictionary* options = nullptr;
    if (remote) {
        ff_.avDictSet(&options, "protocol_whitelist", "http,https,tcp,tls,crypto,httpproxy", 0);
        // In microseconds: a stalled connection gives up after 15 seconds.
        ff_.avDictSet(&options, "rw_timeout", "15000000", 0);
        ff_.avDictSet(&options, "user_agent", "TORVELINA AUDIO", 0);
    } else {
        ff_.avDictSet(&options, "protocol_whitelist", "file", 0);
    }
    // With the prefix the whole path is a file name; "live:1.flac" would otherwise be read as an
    // address with the protocol "live".
    const std::string url = remote ? path : "file:" + path;
    AVFormatContext* format = nullptr;
    const int opened = ff_.avformatOpenInput(&format, url.c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether or not
    // opening worked.
    ff_.avDictFree(&options);
    if (opened < 0) return Error{ffmpegError("open", opened)};
    // Owned only from here on: when opening fails, FFmpeg has already freed the context.
    format_.reset(format);
    if (const int code = ff_.avformatFindStreamInfo(format, nullptr); code < 0) {
        return Error{ffmpegError("stream information", code)};
    }
    const AVCodec* codec = nullptr;
    // No stream is asked for by number, so FFmpeg picks the audio stream it rates best and also
    // names the decoder for it.
    streamIndex_ = ff_.avFindBestStream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex_ < 0 || codec == nullptr) return Error{"FFmpeg: no audio stream"};
    const AVStream* stream = format->streams[streamIndex_];

    decoder_.reset(ff_.avcodecAllocContext3(codec));
    if (!decoder_) return Error{"FFmpeg: out of memory"};
    if (const int code = ff_.avcodecParametersToContext(decoder_.get(), stream->codecpar); code < 0) {
        return Error{ffmpegError("decoder parameters", code)};
    }
    decoder_->pkt_timebase = stream->time_base;
    // Has to come before avcodecOpen2(), which takes up the thread settings.
    applyDecoderThreads(*decoder_, *codec, DecoderThreads::FrameThreads);
    if (const int code = ff_.avcodecOpen2(decoder_.get(), codec, nullptr); code < 0) {
        return Error{ffmpegError("decoder", code)};
    }

    const int inputChannels = decoder_->ch_layout.nb_channels;
    // The output layout follows from this count, and read() divides by the number of output
    // channels, so zero must not get past here.
    if (inputChannels <= 0) return Error{ffmpegError("channels", AVERROR_INVALIDDATA)};
    AVChannelLayout inputLayout{};
    // An unspecified order gives a count without speaker positions. The usual layout for that
    // count supplies them, so that a mix down to stereo knows which channel is which.
    if (decoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        ff_.avChannelLayoutDefault(&inputLayout, inputChannels);
    } else {
        ff_.avChannelLayoutCopy(&inputLayout, &decoder_->ch_layout);
    }
    if (inputChannels <= 2) {
        ff_.avChannelLayoutCopy(&outputLayout_, &inputLayout);
    } else {
        outputLayout_ = AV_CHANNEL_LAYOUT_STEREO;
    }

    inputRateHz_ = decoder_->sample_rate;
    if (inputRateHz_ <= 0) {
        // The local layout has no destructor, so this early return has to release it too.
        ff_.avChannelLayoutUninit(&inputLayout);
        return Error{ffmpegError("sample rate", AVERROR_INVALIDDATA)};
    }
    // Only whole halvings are used: with a cap of 48000, 176400 Hz becomes 88200 and then 44100.
    // An odd rate ends the loop even above the cap, and a cap below 1 means no limit.
    outputRateHz_ = inputRateHz_;
    while (maxRateHz >= 1 && outputRateHz_ > maxRateHz && outputRateHz_ % 2 == 0) outputRateHz_ /= 2;

    SwrContext* resampler = nullptr;
    const int code = ff_.swrAllocSetOpts2(&resampler, &outputLayout_, AV_SAMPLE_FMT_S32, outputRateHz_,
                                          &inputLayout, decoder_->sample_fmt, inputRateHz_, 0, nullptr);
    ff_.avChannelLayoutUninit(&inputLayout);
    resampler_.reset(resampler);
    if (code < 0) return Error{ffmpegError("resampler", code)};
    if (const int initCode = ff_.swrInit(resampler); initCode < 0)
        return Error{ffmpegError("resampler", initCode)};

    packet_.reset(ff_.avPacketAlloc());
    frame_.reset(ff_.avFrameAlloc());
    if (!packet_ || !frame_) return Error{"FFmpeg: out of memory"};
    // The decoder's own rules, down to the bounded packet scan of a file that states neither
    // its length nor its bit rate: without a length the excerpt plan would read it whole.
    durationMs_ = mediaDurationMs(ff_, format, streamIndex_, packet_.get(), remote ? std::string() : path);
    return {};
}

// Writes buffer_ from the start, so it may be called only when the buffer is used up, as read()
// ensures. A null input with 0 samples asks the resampler for the tail it still holds. On false
// the fill and read positions are unchanged.
bool FfmpegLoudnessSource::convert(const std::uint8_t** input, int inputSamples) {
    // An upper bound in frames that counts what the resampler held back earlier; the true number
    // is what swrConvert() returns.
    const int room = ff_.swrGetOutSamples(resampler_.get(), inputSamples);
    if (room < 0) return false;
    const auto channelCount = static_cast<std::size_t>(outputLayout_.nb_channels);
    const std::size_t needed = static_cast<std::size_t>(room) * channelCount;
    // Keeps the buffer's size in bytes within an int, which is at most 536870911 samples of 4
    // bytes.
    if (needed > static_cast<std::size_t>(std::numeric_limits<int>::max()) / sizeof(std::int32_t))
        return false;
    if (buffer_.size() < needed) buffer_.resize(needed);
    auto* out = reinterpret_cast<std::uint8_t*>(buffer_.data());
    const int produced = ff_.swrConvert(resampler_.get(), &out, room, input, inputSamples);
    if (produced < 0) return false;
    bufferFill_ = static_cast<std::size_t>(produced) * channelCount;
    bufferRead_ = 0;
    return true;
}

// Counts single samples, not frames. The request is filled unless the stream ends or fails on the
// way; a negative result is an FFmpeg error code.
std::int64_t FfmpegLoudnessSource::read(std::int32_t* samples, std::size_t capacity) {
    const auto channelCount = static_cast<std::size_t>(outputLayout_.nb_channels);
    // Whole frames only: a capacity of 1001 in stereo becomes 1000, so a call cannot end between
    // left and right.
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
            // Only a rate change makes the resampler hold samples back, so only then is it
            // flushed, and just once.
            if (resamplerFlushed_ || inputRateHz_ == outputRateHz_) break;
            resamplerFlushed_ = true;
            if (!convert(nullptr, 0) || bufferFill_ == 0) break;
            continue;
        }
        const int received = ff_.avcodecReceiveFrame(decoder_.get(), frame_.get());
        if (received == 0) {
            // A frame wholly before the target is dropped before conversion, which also keeps its
            // sound out of the resampler's history.
            if (exactTargetMs_ >= 0 && !keepFromTarget()) {
                ff_.avFrameUnref(frame_.get());
                continue;
            }
            const bool converted =
                convert(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
            ff_.avFrameUnref(frame_.get());
            if (!converted) {
                failure = AVERROR(ENOMEM);
                break;
            }
            if (skipOutputFrames_ > 0) {
                const auto channelCount = static_cast<std::size_t>(outputLayout_.nb_channels);
                // The resampler may give fewer frames than are to be skipped; the limit keeps the
                // read position within the fill.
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
            const int demuxed = ff_.avReadFrame(format_.get(), packet_.get());
            if (demuxed == AVERROR_EOF) {
                inputExhausted_ = true;
                // The null packet starts draining: the decoder gives out the frames it still holds
                // and then reports the end.
                ff_.avcodecSendPacket(decoder_.get(), nullptr);
                continue;
            }
            if (demuxed < 0) {
                failure = demuxed;
                break;
            }
            int sent = 0;
            // Packets of other streams are released without being decoded.
            if (packet_->stream_index == streamIndex_)
                sent = ff_.avcodecSendPacket(decoder_.get(), packet_.get());
            ff_.avPacketUnref(packet_.get());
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
    // Samples already copied go out first; the error code is returned only when this call
    // delivered nothing.
    if (delivered == 0 && failure < 0) return failure;
    return static_cast<std::int64_t>(delivered);
}

// Lands at or before the position, where the container allows a start. The position is converted
// to the stream's own unit: 1500 ms with a time base of 1/44100 is 66150.
bool FfmpegLoudnessSource::seek(std::int64_t positionMs) {
    const AVStream* stream = format_->streams[streamIndex_];
    const std::int64_t target = ff_.avRescaleQ(positionMs, AVRational{1, 1000}, stream->time_base);
    if (ff_.avSeekFrame(format_.get(), streamIndex_, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Drops frames from the old place and also ends draining; without it a decoder that had
    // reached the end would accept no more packets.
    ff_.avcodecFlushBuffers(decoder_.get());
    if (ff_.swrInit(resampler_.get()) < 0) return false;  // drops the samples it held back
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
    // Set after seek(), which clears it. The frames between the landing point and the target are
    // dropped later, in read().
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
    // A frame that ends exactly at the target holds nothing of it and is dropped as well.
    if (endSeconds <= targetSeconds) return false;
    exactTargetMs_ = -1;
    // The skip is counted at the output rate because the cut is made after conversion. With 96000
    // Hz halved to 48000, a frame of 16384 samples from 1.0 s lasts to about 1.17 s; a target of
    // 1.125 s then skips 0.125 * 48000 = 6000 output frames.
    if (targetSeconds > startSeconds)
        skipOutputFrames_ = static_cast<std::size_t>((targetSeconds - startSeconds) * outputRateHz_);
    return true;
}

}  // namespace

Result<std::unique_ptr<LoudnessFrameSource>> openFfmpegLoudnessSource(const std::string& path,
                                                                      int maxRateHz) {
    // The source keeps a reference to this instance, which therefore has to outlive it.
    const Result<const FfmpegLibrary*> library = FfmpegLibrary::instance();
    if (!library.ok()) return library.error();
    auto source = std::make_unique<FfmpegLoudnessSource>(*library.value());
    if (auto opened = source->open(path, maxRateHz); !opened) return opened.error();
    return std::unique_ptr<LoudnessFrameSource>(std::move(source));
}

}  // namespace torvelina::engine
