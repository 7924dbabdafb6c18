/*
 * Plays the part of a pull decoder over the pipeline: opening picks demuxer, stream and output
 * rate, reading loops until the request is filled, and seeking repositions with sample accuracy.
 * Both read and seek ask the decoder for a frame first and call feedDecoder when it wants input.
 * They share the flags for exhausted input, drained decoder and flushed resampler, which seek
 * clears so that reading can resume after the end. Errors in single packets or frames are
 * remembered and skipped.
 */
#include "host/engine/decode/ffmpeg_decoder.h"

#include <algorithm>
#include <climits>

#include "host/engine/decode/dts_sniff.h"
#include "host/engine/decode/ffmpeg_error.h"
#include "host/engine/decode/input_options.h"
#include "host/engine/decode/media_duration.h"
#include "host/engine/pcm_conversion.h"

namespace torvelina::engine {

Result<std::unique_ptr<FfmpegDecoder>> FfmpegDecoder::open(const std::string& pathUtf8, int maxRateHz) {
    const Result<const FfmpegLibrary*> library = FfmpegLibrary::instance();
    if (!library.ok()) {
        return library.error().prefixed("FFmpeg open failed: ");
    }
    std::unique_ptr<FfmpegDecoder> decoder(new FfmpegDecoder(*library.value()));
    const int result = decoder->openInput(pathUtf8, maxRateHz);
    if (result < 0) {
        // The decoder's destructor releases what was opened.
        return Error{"FFmpeg open failed: " + ffmpegErrorText(result), result};
    }
    return decoder;
}

int FfmpegDecoder::openInput(const std::string& path, int maxRateHz) {
    if (path.empty()) {
        return AVERROR(ENOENT);
    }
    network_ = isNetworkPath(path);
    AVDictionary* options = network_ ? networkFileOptions(ff_) : localFileOptions(ff_);
    const AVInputFormat* forced = nullptr;
    // The sniff opens the path as an ordinary file, so it is limited to local paths.
    if (!network_ && isDtsInWavFile(path)) {
        forced = ff_.avFindInputFormat("dts");
    }
    // A local path is handed over with an explicit scheme so that a colon in a file name is
    // never read as a protocol.
    const std::string url = network_ ? path : "file:" + path;
    int result = pipeline_.openInput(url, forced, &options, AVIOInterruptCB{nullptr, nullptr});
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether or not
    // the open succeeded.
    ff_.avDictFree(&options);
    if (result < 0) {
        return result;
    }
    if ((result = pipeline_.findStreamInfo()) < 0 ||
        (result = pipeline_.openBestAudioDecoder(DecoderThreads::FrameThreads)) < 0) {
        return result;
    }
    AVCodecContext* codec = pipeline_.codec();
    const int inputRateHz = codec->sample_rate;
    if (inputRateHz <= 0) {
        return AVERROR_INVALIDDATA;
    }
    int outputRateHz = inputRateHz;
    // Halving keeps a simple ratio to the source: with a limit of 24000, 96000 becomes 24000 and
    // 44100 becomes 22050. An odd rate ends the loop even above the limit, so 44100 with a limit
    // of 10000 stops at 11025. A limit of 0 keeps the source rate.
    while (maxRateHz > 0 && outputRateHz > maxRateHz && outputRateHz % 2 == 0) {
        outputRateHz /= 2;
    }
    AVChannelLayout outputLayout{};
    pipeline_.outputLayoutFor(codec->ch_layout, codec->ch_layout.nb_channels, &outputLayout);
    result = pipeline_.configureResampler(codec->ch_layout, codec->sample_fmt, inputRateHz, outputLayout,
                                          outputRateHz);
    ff_.avChannelLayoutUninit(&outputLayout);
    if (result < 0 || (result = pipeline_.allocatePacketAndFrame()) < 0) {
        return result;
    }
    info_.sampleRateHz = outputRateHz;
    // The channel count is known once configureResampler has stored the output layout, and the
    // duration lookup is handed the packet allocated above; both steps must come first.
    info_.channels = pipeline_.outputChannels();
    info_.durationMs = mediaDurationMs(ff_, pipeline_.format(), pipeline_.streamIndex(), pipeline_.packet(),
                                       network_ ? std::string() : path);
    info_.codecName = pipeline_.codecName();
    return 0;
}

// Moves at most one packet from the demuxer to the decoder. A return of 0 means the caller should
// ask for a frame again, even if the packet belonged to another stream or was skipped.
int FfmpegDecoder::feedDecoder() {
    AVCodecContext* codec = pipeline_.codec();
    // At the end of input a null packet puts the decoder into draining; an end-of-file answer
    // means it is draining already and is no error.
    if (inputExhausted_) {
        const int result = ff_.avcodecSendPacket(codec, nullptr);
        return result == AVERROR_EOF ? 0 : result;
    }
    AVPacket* packet = pipeline_.packet();
    const int result = ff_.avReadFrame(pipeline_.format(), packet);
    if (result == AVERROR_EOF) {
        // The demuxer reports a broken connection or a failed disk read as the end of the
        // input; the I/O context still knows it was an error.
        AVIOContext* io = pipeline_.format()->pb;
        if (io != nullptr && io->error < 0) {
            return io->error;
        }
        inputExhausted_ = true;
        const int flushed = ff_.avcodecSendPacket(codec, nullptr);
        return flushed == AVERROR_EOF ? 0 : flushed;
    }
    if (result < 0) {
        return result;
    }
    int sent = 0;
    if (packet->stream_index == pipeline_.streamIndex()) {
        sent = ff_.avcodecSendPacket(codec, packet);
    }
    // The decoder keeps its own reference to the data, so the packet can be emptied for the next
    // read whatever the outcome.
    ff_.avPacketUnref(packet);
    if (isUndecodablePacket(sent)) {
        skippedError_ = sent;
        return 0;
    }
    return sent == AVERROR(EAGAIN) ? 0 : sent;
}

// Each pass takes one step: hand out buffered bytes, flush the resampler once the decoder is
// drained, or decode another frame. A request of zero or fewer bytes skips the loop and decodes
// nothing.
int FfmpegDecoder::read(void* destination, int byteCount) {
    auto* out = static_cast<uint8_t*>(destination);
    const size_t wanted = byteCount > 0 ? static_cast<size_t>(byteCount) : 0;
    size_t delivered = 0;
    int error = 0;
    while (delivered < wanted) {
        if (pipeline_.bufferedBytes() > 0) {
            delivered += pipeline_.takeBuffered(out + delivered, wanted - delivered);
            continue;
        }
        if (decoderDrained_) {
            // With equal rates there is no resampling tail to fetch. The flag is set before the
            // flush, so the flush is tried once until the next seek.
            if (resamplerFlushed_ || pipeline_.inputRateHz() == pipeline_.outputRateHz()) {
                break;
            }
            resamplerFlushed_ = true;
            const int flushed = pipeline_.flushResampler();
            if (flushed < 0) {
                error = flushed;
                break;
            }
            if (flushed == 0) {
                break;
            }
            continue;
        }
        const int received = pipeline_.receiveAndConvert();
        if (received == 0) {
            // Tells a file that ended from one that never yielded a frame; seek sets it too and
            // does not reset it.
            decodedAny_ = true;
            continue;
        }
        if (received == AVERROR_EOF) {
            decoderDrained_ = true;
        } else if (received == AVERROR_INVALIDDATA) {
            skippedError_ = received;  // a frame the decoder could not make: go on with the next
        } else if (received == AVERROR(EAGAIN)) {
            const int fed = feedDecoder();
            if (fed < 0) {
                error = fed;
                break;
            }
        } else {
            error = received;
            break;
        }
    }
    // Bytes already written take precedence over an error met later in the same call, so the
    // caller does not lose them.
    if (delivered > 0) {
        return static_cast<int>(delivered);
    }
    // A file where nothing decodes is broken, not finished.
    if (error == 0 && decoderDrained_ && !decodedAny_) {
        return skippedError_;
    }
    return error;
}

int64_t FfmpegDecoder::readFrames(float* interleaved, int64_t frames) {
    const int64_t frameBytes = int64_t{info_.bytesPerSample} * info_.channels;
    // Keeps the byte count within an int: with 8-byte frames, one call is capped at 268435455
    // frames and returns fewer than asked.
    const int64_t limit = INT32_MAX / frameBytes;
    const int result = read(interleaved, static_cast<int>(std::min(frames, limit) * frameBytes));
    if (result <= 0) {
        return result;
    }
    const int64_t framesRead = result / frameBytes;
    // The integers were read straight into the caller's float array and are converted where they
    // lie.
    s32ToFloatInPlace(interleaved, framesRead, info_.channels);
    return framesRead;
}

// Returns the frame, at the output rate, from which reading continues, or a negative error code.
// That can differ from the request when the first usable frame starts after it.
int64_t FfmpegDecoder::seek(int64_t positionMs) {
    AVStream* stream = pipeline_.stream();
    if (stream == nullptr) {
        return AVERROR(EINVAL);
    }
    // Position 0 is the first sample the decoder delivers; a stream whose first timestamp is
    // after zero (an encoder delay the demuxer trims) counts from there.
    const int64_t origin =
        stream->start_time != AV_NOPTS_VALUE ? std::max<int64_t>(stream->start_time, 0) : 0;
    const int64_t target = origin + ff_.avRescaleQ(positionMs, AVRational{1, 1000}, stream->time_base);
    int result = ff_.avSeekFrame(pipeline_.format(), pipeline_.streamIndex(), target, AVSEEK_FLAG_BACKWARD);
    if (result < 0) {
        return result;
    }
    // Decoder, resampler and buffer still hold audio from the old position; left in place, it
    // would be heard before the new one.
    ff_.avcodecFlushBuffers(pipeline_.codec());
    result = pipeline_.resetResampler();
    if (result < 0) {
        return result;
    }
    pipeline_.clearBuffer();
    inputExhausted_ = decoderDrained_ = resamplerFlushed_ = false;
    skippedError_ = 0;

    const int64_t requestedFrame = ff_.avRescale(positionMs, pipeline_.outputRateHz(), 1000);
    // The demuxer resumes at the block that holds the position: frames before it are decoded
    // and dropped, and the one that holds it is cut at the exact sample. A frame without a
    // timestamp is taken to follow the one before, the first to start at the position.
    int64_t expectedStart = -1;
    AVFrame* frame = pipeline_.frame();
    while (true) {
        const int received = ff_.avcodecReceiveFrame(pipeline_.codec(), frame);
        if (received == 0) {
            decodedAny_ = true;
            const int rateHz = frame->sample_rate > 0 ? frame->sample_rate : pipeline_.inputRateHz();
            // At 48000 Hz, position 1000 ms is sample 48000. A 1024-sample frame starting at 47104
            // ends at 48128, so 896 samples are cut and 128 kept. A frame ending exactly at 48000
            // is dropped whole.
            const int64_t targetSample = ff_.avRescale(positionMs, rateHz, 1000);
            if (expectedStart < 0) {
                expectedStart = targetSample;
            }
            int64_t start = expectedStart;
            // Timestamps are counted from the same origin that was added to the seek target, which
            // makes start comparable with targetSample.
            if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
                start = ff_.avRescaleQ(frame->best_effort_timestamp - origin, stream->time_base,
                                       AVRational{1, rateHz});
            }
            expectedStart = start + frame->nb_samples;
            if (expectedStart <= targetSample) {
                ff_.avFrameUnref(frame);
                continue;
            }
            // The frame ends after the target, so the skip is smaller than its sample count; a
            // frame starting later than the target is kept whole.
            const int64_t skip = std::max<int64_t>(targetSample - start, 0);
            const int converted = pipeline_.convertFrame(*frame, static_cast<int>(skip));
            ff_.avFrameUnref(frame);
            if (converted < 0) {
                return converted;
            }
            // The position is converted from the frame's rate to the output rate, as callers count
            // output frames.
            const int64_t resumeFrame = ff_.avRescale(start + skip, pipeline_.outputRateHz(), rateHz);
            return std::max<int64_t>(resumeFrame, 0);
        }
        if (received == AVERROR_EOF) {
            decoderDrained_ = true;
            // Nothing from here on decodes: the position leads nowhere.
            if (skippedError_ < 0) {
                return skippedError_;
            }
            return requestedFrame;
        }
        if (received == AVERROR_INVALIDDATA) {
            skippedError_ = received;
            continue;
        }
        if (received != AVERROR(EAGAIN)) {
            return received;
        }
        const int fed = feedDecoder();
        if (fed < 0) {
            return fed;
        }
    }
}

}  // namespace torvelina::engine
