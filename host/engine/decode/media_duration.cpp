/*
 * Finds a length in milliseconds from the cheapest source that has one: the container, the stream,
 * file size over bit rate, and last a timed scan of the packets. Sources that need the file's size
 * are skipped for an empty path, and 0 stands for an unknown length. The scan reads from the
 * caller's demuxer and ends by seeking it back to the start, so it has to run before packets are
 * taken for decoding.
 */
#include "host/engine/decode/media_duration.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/engine/engine_clock.h"

namespace torvelina::engine {
namespace {

int64_t toMs(int64_t micros) { return micros < 1 ? 0 : micros / 1000; }

int64_t scanPacketsUs(const FfmpegLibrary& ff, AVFormatContext* format, int streamIndex, AVPacket* packet,
                      int64_t fileSize) {
    AVStream* stream = format->streams[streamIndex];
    EngineClock& clock = SteadyEngineClock::instance();
    const int64_t startUs = clock.nowUs();
    int64_t durationSum = 0;
    int64_t largestEnd = 0;
    bool anyTimestamp = false;
    int64_t lastBytePosition = 0;
    bool timedOut = false;
    while (true) {
        if (clock.nowUs() - startUs > kDurationScanLimitUs) {
            timedOut = true;
            break;
        }
        if (ff.avReadFrame(format, packet) < 0) {
            break;
        }
        if (packet->stream_index == streamIndex) {
            const int64_t duration = std::max<int64_t>(packet->duration, 0);
            durationSum += duration;
            // The largest end counts, not the last, since timestamps may come out of order; the
            // duration sum serves only when no packet has one.
            if (packet->pts != AV_NOPTS_VALUE) {
                largestEnd =
                    anyTimestamp ? std::max(largestEnd, packet->pts + duration) : packet->pts + duration;
                anyTimestamp = true;
            }
        }
        ff.avPacketUnref(packet);
        lastBytePosition = ff.avioSeek(format->pb, 0, SEEK_CUR);
    }
    const int64_t length = anyTimestamp ? largestEnd : durationSum;
    double micros =
        static_cast<double>(ff.avRescaleQ(length, stream->time_base, AVRational{1, AV_TIME_BASE}));
    // A scan cut short is scaled by bytes: 60 s found in the first 10 MB of a 40 MB file gives 240
    // s.
    if (timedOut && lastBytePosition > 0 && lastBytePosition < fileSize) {
        micros *= static_cast<double>(fileSize) / static_cast<double>(lastBytePosition);
    }
    // Inputs that refuse a seek by time are rewound by byte position instead.
    if (ff.avSeekFrame(format, streamIndex, 0, AVSEEK_FLAG_BACKWARD) < 0) {
        ff.avSeekFrame(format, streamIndex, 0, AVSEEK_FLAG_BYTE);
    }
    return static_cast<int64_t>(micros);
}

}  // namespace

int64_t mediaDurationMs(const FfmpegLibrary& ff, AVFormatContext* format, int streamIndex, AVPacket* packet,
                        const std::string& localPath) {
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        return toMs(format->duration);
    }
    AVStream* stream = format->streams[streamIndex];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        return toMs(ff.avRescaleQ(stream->duration, stream->time_base, AVRational{1, AV_TIME_BASE}));
    }
    if (localPath.empty()) {
        return 0;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(localPath, error);
    if (error || size == 0) {
        return 0;
    }
    const int64_t fileSize = static_cast<int64_t>(size);
    const int64_t bitRate = format->bit_rate > 0 ? format->bit_rate : stream->codecpar->bit_rate;
    if (bitRate > 0) {
        // 5000000 bytes at 320000 bit/s give 125000000 microseconds, so 125000 ms; tags and
        // pictures in the file count as audio here.
        return toMs(
            static_cast<int64_t>(static_cast<double>(fileSize) * 8'000'000.0 / static_cast<double>(bitRate)));
    }
    return toMs(scanPacketsUs(ff, format, streamIndex, packet, fileSize));
}

}  // namespace torvelina::engine
