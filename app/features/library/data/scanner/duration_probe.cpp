/*
 * Finds the length of one audio file through FFmpeg, as a blocking call and as a coroutine the
 * scanner can await. The blocking call opens the file under a time limit, takes the container's
 * own length if there is one, then tries a deeper look at the streams, then the longest single
 * stream. The coroutine runs that call on a pool thread under a slightly longer limit and gives 0
 * for a timeout, an exception or an unknown length.
 */
#include "app/features/library/data/scanner/duration_probe.h"

#include "app/core/logging/log.h"
#include "app/core/utils/background_task.h"
#include "app/core/utils/ffmpeg_file_input.h"
#include "platform/ffmpeg/ffmpeg_library.h"
#include "platform/state/async_tasks.h"

namespace torvelina::library {
namespace {

void logFailure(const QString& path, const QString& error) {
    Log::debug(QStringLiteral("Не удалось прочитать длительность ") + path + QStringLiteral(": ") + error);
}

}  // namespace

std::optional<std::int64_t> probeDurationSeconds(const QString& path, std::chrono::milliseconds limit) {
    const FfmpegFileInput input(path, limit);
    AVFormatContext* format = input.context();
    if (!format) {
        logFailure(path, input.error());
        return std::nullopt;
    }
    // Stream analysis reads further into the file, so it runs only when opening gave no usable
    // length.
    if (format->duration == AV_NOPTS_VALUE || format->duration <= 0) {
        if (const int found = input.library().avformatFindStreamInfo(format, nullptr); found < 0) {
            logFailure(path, input.errorText(found));
            return std::nullopt;
        }
    }
    std::int64_t microseconds = format->duration;
    if (microseconds == AV_NOPTS_VALUE || microseconds <= 0) {
        microseconds = 0;
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream* stream = format->streams[i];
            if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0) continue;
            // Stream lengths count in each stream's own time base, so they are rescaled before
            // being compared: 441000 ticks of 1/44100 s become 10000000 microseconds.
            microseconds = std::max(microseconds, input.library().avRescaleQ(
                                                      stream->duration, stream->time_base, AV_TIME_BASE_Q));
        }
    }
    if (microseconds <= 0) return std::nullopt;
    // Integer division drops the fraction: 215900000 gives 215, and half a second gives 0 rather
    // than nothing.
    return microseconds / AV_TIME_BASE;
}

namespace {

QCoro::Task<std::int64_t> measureWithFfmpeg(QString path, std::chrono::milliseconds limit) {
    auto probe = [path, limit] { return probeDurationSeconds(path, limit); };
    // The grace covers a pool thread that starts late; FFmpeg's own deadline comes first.
    auto measuring = withTimeout(runInBackground(std::move(probe)), limit + std::chrono::milliseconds(1000));
    // The outer optional stays empty on a timeout or an exception, the inner one when the probe
    // found no length.
    std::optional<std::optional<std::int64_t>> seconds;
    try {
        seconds = co_await measuring;
    } catch (const std::exception& e) {
        // FFmpeg's probe ran on a pool thread; what it could not do (an allocation for a
        // damaged file's header, say) arrives here and costs only this file's length.
        logFailure(path, QString::fromUtf8(e.what()));
    }
    if (!seconds) logFailure(path, QStringLiteral("no answer within the time limit"));
    co_return seconds&&* seconds ? **seconds : 0;
}

}  // namespace

DurationMeasure ffmpegDurationMeasure(std::chrono::milliseconds limit) {
    return [limit](QString path) { return measureWithFfmpeg(std::move(path), limit); };
}

}  // namespace torvelina::library
