#pragma once
// An audio file (local, or behind an http(s) address) decoded to interleaved signed 32-bit
// PCM with one or two channels. Used by one thread at a time: the engine opens and seeks it
// while its decoder thread is stopped and reads it on that thread; the loudness scanner
// keeps its own instances.

#include <cstdint>
#include <memory>
#include <string>

#include "host/engine/decode/ffmpeg_audio_pipeline.h"
#include "platform/base/result.h"

namespace torvelina::engine {

struct FfmpegDecoderInfo {
    int sampleRateHz = 0;
    int channels = 0;  // 1 or 2; more are folded to stereo
    int bytesPerSample = FfmpegAudioPipeline::kBytesPerSample;
    int64_t durationMs = 0;  // 0 when unknown
    std::string codecName;   // the decoder's short name, at most 31 bytes
};

class FfmpegDecoder {
public:
    // `maxRateHz` > 0 halves the output rate while it is above the cap and even. A failure
    // carries FFmpeg's code and the text "FFmpeg open failed: " + FFmpeg's description, or
    // the name of the FFmpeg library that could not be loaded.
    static Result<std::unique_ptr<FfmpegDecoder>> open(const std::string& pathUtf8, int maxRateHz = 0);

    const FfmpegDecoderInfo& info() const noexcept { return info_; }
    bool isNetworkInput() const noexcept { return network_; }

    // Interleaved signed 32-bit samples: bytes written (whole samples), 0 once the file is
    // finished, or a negative FFmpeg code when nothing could be delivered. Packets the decoder
    // refuses are skipped; a file where no packet decodes ends with the decoder's code.
    int read(void* destination, int byteCount);
    // The same as floats in [-1, 1) (sample x 2^-31), `frames` frames of info().channels
    // samples: frames written, 0 at the end, or a negative FFmpeg code.
    int64_t readFrames(float* interleaved, int64_t frames);
    // Seeks to the sample at the position: what the decoder makes before it is dropped.
    // Returns the output frame where decoding resumes (later than the position only where
    // the file has a gap there), or a negative FFmpeg code.
    int64_t seek(int64_t positionMs);

private:
    explicit FfmpegDecoder(const FfmpegLibrary& ff) : ff_(ff), pipeline_(ff) {}
    int openInput(const std::string& path, int maxRateHz);
    // One step towards the next decoded frame: reads a packet and sends it to the decoder,
    // or sends the flush packet at the end of the input. Returns 0 or an error code.
    int feedDecoder();

    const FfmpegLibrary& ff_;
    FfmpegAudioPipeline pipeline_;
    FfmpegDecoderInfo info_;
    bool network_ = false;
    bool inputExhausted_ = false;
    bool decoderDrained_ = false;
    bool resamplerFlushed_ = false;
    // Undecodable packets are skipped; the last one's code stands for a file where nothing
    // decodes at all.
    bool decodedAny_ = false;
    int skippedError_ = 0;
};

}  // namespace torvelina::engine
