/*
 * Keeps a network stream delivering PCM. The first open decodes one frame to learn the real format
 * and fixes the output format; after that read() hands out buffered samples and, when none are
 * left, decodes, fetches packets or reconnects. Passing failures come back as kLiveTryAgain, so
 * the caller keeps calling until kLiveStationSilent. The time of the last decoded audio drives
 * both the stall limit and the deadlines, which FFmpeg checks through interruptCheck while it
 * blocks.
 */
#include "host/engine/decode/live_stream_input.h"

#include <algorithm>
#include <cstring>

#include "host/engine/decode/ffmpeg_error.h"
#include "host/engine/decode/input_options.h"

namespace torvelina::engine {

LiveStreamInput::LiveStreamInput(const FfmpegLibrary& ff, std::string url, const LiveStreamOptions& options,
                                 const std::atomic<bool>& externalAbort, EngineClock& clock)
    : ff_(ff),
      pipeline_(ff),
      url_(std::move(url)),
      options_(options),
      externalAbort_(externalAbort),
      clock_(clock),
      attemptsLeft_(options.reconnectAttempts) {}

LiveStreamInput::~LiveStreamInput() {
    // Closing the demuxer may still consult the interrupt check, which reads members that
    // are destroyed before the pipeline would be.
    pipeline_.releaseCodecChain();
}

Result<std::unique_ptr<LiveStreamInput>> LiveStreamInput::open(const std::string& url,
                                                               const LiveStreamOptions& options,
                                                               const std::atomic<bool>& externalAbort,
                                                               EngineClock& clock) {
    const Result<const FfmpegLibrary*> library = FfmpegLibrary::instance();
    if (!library.ok()) {
        return library.error().prefixed("Live stream open failed: ");
    }
    // The object is on the heap before openStream hands `this` to the interrupt callback, so the
    // address stays valid when the unique_ptr is moved to the caller.
    std::unique_ptr<LiveStreamInput> input(
        new LiveStreamInput(*library.value(), url, options, externalAbort, clock));
    const int result = input->openStream();
    if (result < 0) {
        return Error{"Live stream open failed: " + ffmpegErrorText(result), result};
    }
    return input;
}

// FFmpeg polls this while it blocks; a nonzero result makes the call give up, usually with
// AVERROR_EXIT. A deadline of 0 means no limit, so only an abort interrupts then.
int LiveStreamInput::interruptCheck(void* opaque) {
    const auto* self = static_cast<const LiveStreamInput*>(opaque);
    if (self->aborted()) {
        return 1;
    }
    const int64_t deadline = self->deadlineUs_.load(std::memory_order_relaxed);
    return deadline != 0 && self->clock_.nowUs() > deadline ? 1 : 0;
}

bool LiveStreamInput::aborted() const noexcept {
    return ownAbort_.load(std::memory_order_relaxed) || externalAbort_.load(std::memory_order_relaxed);
}

void LiveStreamInput::setDeadlineAfterMs(int64_t waitMs) noexcept {
    int64_t deadline = clock_.nowUs() + waitMs * 1000;
    // The wait may not outlast the stall limit: with audio last seen at 10 s, a 20 s limit and an
    // 8 s wait begun at 25 s, the deadline is 30 s, not 33 s. Before the first audio there is
    // nothing to count from.
    if (lastDataUs_ != 0) {
        deadline = std::min(deadline, lastDataUs_ + options_.stallLimitMs * 1000);
    }
    deadlineUs_.store(deadline, std::memory_order_relaxed);
}

int LiveStreamInput::openStream() {
    pipeline_.releaseCodecChain();
    pipeline_.clearBuffer();

    AVDictionary* options = liveStreamOptions(ff_, options_.readTimeoutMs);
    setDeadlineAfterMs(options_.openTimeoutMs);
    int result =
        pipeline_.openInput(url_, nullptr, &options, AVIOInterruptCB{&LiveStreamInput::interruptCheck, this});
    ff_.avDictFree(&options);
    if (result >= 0) {
        // Probing gets its own full time-out, so with the defaults the two network steps of a
        // first open may take up to 16 s together.
        setDeadlineAfterMs(options_.openTimeoutMs);
        result = pipeline_.findStreamInfo();
    }
    clearDeadline();
    if (result < 0 || (result = pipeline_.openBestAudioDecoder(DecoderThreads::Single)) < 0 ||
        (result = pipeline_.allocatePacketAndFrame()) < 0) {
        return result;
    }

    AVCodecContext* codec = pipeline_.codec();
    if (formatFixed_) {
        // A reconnection: the output side stays as the first open fixed it.
        const int inputRateHz = codec->sample_rate > 0 ? codec->sample_rate : pipeline_.inputRateHz();
        if (inputRateHz <= 0) {
            return AVERROR_INVALIDDATA;
        }
        AVChannelLayout output{};
        ff_.avChannelLayoutCopy(&output, &pipeline_.outputLayout());
        // A station that comes back at 44100 Hz after 48000 Hz is resampled to 48000 Hz, so the
        // consumer sees no format change.
        result = pipeline_.configureResampler(codec->ch_layout, codec->sample_fmt, inputRateHz, output,
                                              pipeline_.outputRateHz());
        ff_.avChannelLayoutUninit(&output);
        if (result >= 0) {
            checkTitle(true);
        }
        return result;
    }

    // Headers may misstate the rate or layout, so a decoded frame decides, and the codec's values
    // serve only where the frame has none.
    if ((result = decodeFirstFrame()) < 0) {
        return result;
    }
    const AVFrame& frame = *pipeline_.frame();
    const int inputRateHz = frame.sample_rate > 0 ? frame.sample_rate : codec->sample_rate;
    const AVChannelLayout& inputLayout = frame.ch_layout.nb_channels > 0 ? frame.ch_layout : codec->ch_layout;
    if (inputRateHz <= 0 || inputLayout.nb_channels <= 0) {
        ff_.avFrameUnref(pipeline_.frame());
        return AVERROR_INVALIDDATA;
    }
    AVChannelLayout outputLayout{};
    pipeline_.outputLayoutFor(inputLayout, inputLayout.nb_channels, &outputLayout);
    result = pipeline_.configureResampler(inputLayout, static_cast<AVSampleFormat>(frame.format), inputRateHz,
                                          outputLayout, inputRateHz);
    ff_.avChannelLayoutUninit(&outputLayout);
    if (result >= 0) {
        // The probe frame is real audio: its samples go to the buffer and the first read()
        // delivers them.
        result = pipeline_.convertFrame(frame);
    }
    ff_.avFrameUnref(pipeline_.frame());
    if (result < 0) {
        return result;
    }
    formatFixed_ = true;
    hasData_ = true;
    lastDataUs_ = clock_.nowUs();
    format_.sampleRateHz = pipeline_.outputRateHz();
    format_.channels = pipeline_.outputChannels();
    format_.codecName = pipeline_.codecName();
    checkTitle(true);
    return 0;
}

// Alternates between asking the decoder for a frame and feeding it a packet. Up to 100 packets are
// tried, those of other streams included, before EAGAIN ends the open; a packet the decoder
// refuses ends it at once.
int LiveStreamInput::decodeFirstFrame() {
    for (int packets = 0;;) {
        if (aborted()) {
            return AVERROR_EXIT;
        }
        const int received = ff_.avcodecReceiveFrame(pipeline_.codec(), pipeline_.frame());
        if (received == 0) {
            return 0;
        }
        if (received != AVERROR(EAGAIN)) {
            return received;
        }
        if (packets++ >= kFirstFramePacketLimit) {
            return AVERROR(EAGAIN);
        }
        const PacketStep step = readAndSendPacket();
        if (step.readResult < 0) {
            return step.readResult;
        }
        if (step.sendResult < 0) {
            return step.sendResult;
        }
    }
}

LiveStreamInput::PacketStep LiveStreamInput::readAndSendPacket() {
    AVPacket* packet = pipeline_.packet();
    setDeadlineAfterMs(options_.readTimeoutMs);
    const int result = ff_.avReadFrame(pipeline_.format(), packet);
    clearDeadline();
    if (result < 0) {
        return PacketStep{result, 0};
    }
    bytesReceived_.fetch_add(static_cast<uint64_t>(std::max(packet->size, 0)), std::memory_order_relaxed);
    checkTitle(false);
    int sent = 0;
    if (packet->stream_index == pipeline_.streamIndex()) {
        sent = ff_.avcodecSendPacket(pipeline_.codec(), packet);
    }
    ff_.avPacketUnref(packet);
    return PacketStep{0, sent == AVERROR(EAGAIN) ? 0 : sent};
}

// Each pass tries the cheapest source first: buffered samples, then a frame from the decoder, then
// a packet from the network. The loop is left by break alone, so that readEndUs_ is set for the
// next call's pause check.
int LiveStreamInput::read(void* destination, int byteCount) {
    auto* out = static_cast<uint8_t*>(destination);
    const size_t wanted = byteCount > 0 ? static_cast<size_t>(byteCount) : 0;
    const int64_t stallLimitUs = options_.stallLimitMs * 1000;
    if (readEndUs_ != 0 && clock_.nowUs() - readEndUs_ > 1'000'000) {
        lastDataUs_ = clock_.nowUs();  // A consumer that paused is not a silent station.
    }
    size_t copied = 0;
    int result = 0;
    while (true) {
        if (aborted()) {
            result = copied > 0 ? static_cast<int>(copied) : kLiveTryAgain;
            break;
        }
        if (copied == 0 && lastDataUs_ != 0 && clock_.nowUs() - lastDataUs_ > stallLimitUs) {
            result = kLiveStationSilent;
            break;
        }
        if (pipeline_.bufferedBytes() > 0) {
            copied += pipeline_.takeBuffered(out + copied, wanted - copied);
        }
        // Samples in hand are returned rather than held back for a full buffer: with 4096 of 8192
        // wanted bytes buffered, read() returns 4096 without touching the network.
        if (copied == wanted || (copied > 0 && pipeline_.bufferedBytes() == 0)) {
            result = static_cast<int>(copied);
            break;
        }
        // The last reopen failed, so there is no complete decoder chain to ask; this call makes
        // one more attempt instead.
        if (reconnectPending_) {
            result = reconnect();
            break;
        }
        const int received = pipeline_.receiveAndConvert();
        if (received == 0) {
            hasData_ = true;
            lastDataUs_ = clock_.nowUs();
            // Only decoded audio refills the attempts; a reopen that succeeds but delivers nothing
            // still counts against them.
            attemptsLeft_ = options_.reconnectAttempts;
            continue;
        }
        if (received != AVERROR(EAGAIN) && received != AVERROR_EOF) {
            result = kLiveTryAgain;
            break;
        }
        const PacketStep step = readAndSendPacket();
        if (step.readResult < 0) {
            result = onPacketReadFailure(step.readResult);
            break;
        }
        if (step.sendResult < 0) {
            result = kLiveTryAgain;
            break;
        }
    }
    readEndUs_ = clock_.nowUs();
    return result;
}

// Chooses between waiting on the same connection, giving up and reopening. With a 20 s stall
// limit, a deadline hit 8 s after the last audio just retries, one at 16 s reconnects, and beyond
// 20 s the station is declared silent.
int LiveStreamInput::onPacketReadFailure(int error) {
    if (aborted() || error == AVERROR(EAGAIN)) {
        return kLiveTryAgain;
    }
    const int64_t sinceDataUs = lastDataUs_ != 0 ? clock_.nowUs() - lastDataUs_ : 0;
    const int64_t stallLimitUs = options_.stallLimitMs * 1000;
    if (error == AVERROR_EXIT && lastDataUs_ != 0 && sinceDataUs < stallLimitUs / 2) {
        return kLiveTryAgain;  // A slow network; the deadline cut one wait short.
    }
    if (lastDataUs_ != 0 && sinceDataUs > stallLimitUs) {
        return kLiveStationSilent;
    }
    return reconnect();
}

int LiveStreamInput::reconnect() {
    if (attemptsLeft_ <= 0) {
        return kLiveStationSilent;
    }
    const int used = options_.reconnectAttempts - attemptsLeft_;
    // Pauses double up to the cap: 500, 1000, 2000, 4000 and 4000 ms for five attempts. Limiting
    // the shift to 16 keeps it from overflowing with a large attempt count.
    const int64_t pauseMs = std::min(kFirstPauseMs << std::min(used, 16), kLongestPauseMs);
    // Sleeping in 50 ms slices lets an abort end the pause early, and such a pause uses up no
    // attempt.
    for (int64_t waitedMs = 0; waitedMs < pauseMs; waitedMs += kAbortPollMs) {
        if (aborted()) {
            return kLiveTryAgain;
        }
        clock_.sleepMs(std::min(kAbortPollMs, pauseMs - waitedMs));
    }
    if (aborted()) {
        return kLiveTryAgain;
    }
    --attemptsLeft_;
    hasData_ = false;
    // A failed reopen is not reported; the flag makes the next read() come back here until the
    // attempts run out.
    reconnectPending_ = openStream() < 0;
    return kLiveTryAgain;
}

// FFmpeg raises the metadata flags and leaves clearing them to the caller; left set, they would
// make every packet look like an update. An open forces the look, as a title may be present
// without an event.
void LiveStreamInput::checkTitle(bool force) {
    AVFormatContext* format = pipeline_.format();
    AVStream* stream = pipeline_.stream();
    if (format == nullptr) {
        return;
    }
    bool updated = force;
    if (format->event_flags & AVFMT_EVENT_FLAG_METADATA_UPDATED) {
        format->event_flags &= ~AVFMT_EVENT_FLAG_METADATA_UPDATED;
        updated = true;
    }
    if (stream != nullptr && (stream->event_flags & AVSTREAM_EVENT_FLAG_METADATA_UPDATED)) {
        stream->event_flags &= ~AVSTREAM_EVENT_FLAG_METADATA_UPDATED;
        updated = true;
    }
    if (!updated) {
        return;
    }
    const AVDictionaryEntry* entry = ff_.avDictGet(format->metadata, "StreamTitle", nullptr, 0);
    if (entry == nullptr || entry->value == nullptr) {
        return;
    }
    std::lock_guard lock(titleMutex_);
    if (title_ != entry->value) {
        title_ = entry->value;
        titleChanged_ = true;
    }
}

// The lock covers the copy and the flag together, so a new title cannot slip in between and lose
// its change mark.
LiveStreamInput::TitleCopy LiveStreamInput::title(char* destination, size_t capacity) {
    std::lock_guard lock(titleMutex_);
    const size_t bytes = std::min(capacity, title_.size());
    std::memcpy(destination, title_.data(), bytes);
    const bool changed = titleChanged_;
    titleChanged_ = false;
    return TitleCopy{bytes, changed};
}

std::optional<std::string> LiveStreamInput::metadataValue(const char* key) const {
    const AVFormatContext* format = pipeline_.format();
    if (format == nullptr) {
        return std::nullopt;
    }
    const AVDictionaryEntry* entry = ff_.avDictGet(format->metadata, key, nullptr, 0);
    if (entry == nullptr && pipeline_.stream() != nullptr) {
        entry = ff_.avDictGet(pipeline_.stream()->metadata, key, nullptr, 0);
    }
    if (entry == nullptr || entry->value == nullptr) {
        return std::nullopt;
    }
    return std::string(entry->value);
}

}  // namespace torvelina::engine
