/*
 * Renders each output callback: frames come from the ring, missing ones become silence, then track
 * gain, the DSP graph, and finally volume, balance and phase are applied in place. A new graph
 * travels from the control side through pending_ to incoming_, is crossfaded against current_, and
 * replaces it. The old graph is parked in retired_ so that the control side frees it and the
 * render thread never does. The transition flag admits one swap at a time, and the acknowledgement
 * tells the waiting side that the crossfade is over. Meters, counters and node flags are published
 * along the way for other readers.
 */
#include "host/engine/render_path.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/engine/analysis/spectrum_analyzer.h"
#include "host/engine/gain_ramp.h"
#include "host/engine/live_gate.h"

namespace torvelina::engine {
namespace {

// Applied once per callback, whatever its length: a peak of 1.0 followed by silence reads about
// 0.28 after ten callbacks.
constexpr float kPeakDecayPerCallback = 0.88f;
// Long enough to hold whole periods of the bass, short enough for a meter to follow.
constexpr double kRmsWindowSeconds = 0.05;
// Telemetry switches to the new graph at the half-way point of the crossfade.
constexpr std::uint32_t kReportIncomingFromFrame = kCrossfadeFrames / 2;
constexpr const char* kTransitionBusyText = "A native DSP transition is already in progress.";
constexpr const char* kNotAcknowledgedText = "Native DSP callback did not acknowledge the click-free swap.";

}  // namespace

// The scratch buffer is allocated here, two floats per frame of a crossfade block, so that runDsp
// does not allocate while rendering.
RenderPath::RenderPath(PcmRingBuffer& ring, EngineClock& clock)
    : ring_(ring),
      clock_(clock),
      crossfade_(crossfadeTable()),
      crossfadeScratch_(static_cast<std::size_t>(kCrossfadeBlockFrames) * 2, 0.0f),
      tailDetector_(48000) {
    setSampleRate(48000);
}

RenderPath::~RenderPath() { releaseGraphs(); }

void RenderPath::deleteGraph(NativeDspGraph* graph) { delete graph; }

// A rate of 0 falls back to 48000. The tail detector is replaced and the unfinished RMS window
// dropped, because both count frames at the old rate; at 48000 the window is 2400 frames. Must not
// overlap a callback.
void RenderPath::setSampleRate(std::uint32_t sampleRateHz) {
    sampleRateHz_ = sampleRateHz == 0 ? 48000 : sampleRateHz;
    volumeRampFrames_ = static_cast<float>(kGainRampSeconds * sampleRateHz_);
    balanceRampFrames_ = volumeRampFrames_;
    tailDetector_ = TailDetector(sampleRateHz_);
    rmsWindowFrames_ = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(kRmsWindowSeconds * sampleRateHz_));
    rmsSumLeft_ = 0.0;
    rmsSumRight_ = 0.0;
    rmsWindowFill_ = 0;
}

// Replaces the graph at once, without a crossfade, and deletes the current one on the calling
// thread. It must therefore run only while no callback can be using that graph. A null graph
// leaves the path without DSP.
void RenderPath::installDirect(std::unique_ptr<NativeDspGraph> graph) {
    // A swap that was still under way when the output stopped is superseded by this graph:
    // drop it and end the transition, or every later configure would report it as busy.
    deleteGraph(pending_.exchange(nullptr, std::memory_order_acq_rel));
    deleteGraph(incoming_);
    incoming_ = nullptr;
    deleteGraph(current_);
    current_ = graph.release();
    crossfadePosition_ = 0;
    publishNodeFlags(current_);
    telemetry_.reset();
    acknowledged_.store(false, std::memory_order_release);
    transition_.store(false, std::memory_order_release);
}

// The compressor and limiter readings are cleared along with the graph, or they would show values
// from before the seek until the next callback reports.
void RenderPath::resetOnSeek() {
    if (current_ == nullptr) return;
    current_->reset();
    telemetry_.resetCompressor();
    telemetry_.storeLimiter(0.0);
}

// Empties all four graph slots, so no callback may be running. Clearing the transition flag lets a
// later swap be offered even if this one was cut short.
void RenderPath::releaseGraphs() {
    deleteGraph(pending_.exchange(nullptr, std::memory_order_acq_rel));
    deleteGraph(retired_.exchange(nullptr, std::memory_order_acq_rel));
    deleteGraph(incoming_);
    incoming_ = nullptr;
    deleteGraph(current_);
    current_ = nullptr;
    crossfadePosition_ = 0;
    acknowledged_.store(false, std::memory_order_release);
    transition_.store(false, std::memory_order_release);
    publishNodeFlags(nullptr);
}

// Puts the gains on their targets, so the next callback starts there instead of ramping.
void RenderPath::snapGains() {
    volume_ = volumeTarget_;
    balanceLeft_ = balanceLeftTarget_;
    balanceRight_ = balanceRightTarget_;
    trackGain_ = trackGainTarget_;
}

void RenderPath::resetCounters() {
    underruns_.store(0, std::memory_order_relaxed);
    callbacks_.store(0, std::memory_order_relaxed);
    maxCallbackMicros_.store(0, std::memory_order_relaxed);
    clippedSamples_.store(0, std::memory_order_relaxed);
}

void RenderPath::freeRetired() { deleteGraph(retired_.exchange(nullptr, std::memory_order_acq_rel)); }

// Hands the old graph to the caller, who then decides when it is destroyed; freeRetired destroys
// it on the spot.
std::unique_ptr<NativeDspGraph> RenderPath::takeRetired() {
    return std::unique_ptr<NativeDspGraph>(retired_.exchange(nullptr, std::memory_order_acq_rel));
}

Result<void> RenderPath::offerSwap(std::unique_ptr<NativeDspGraph> graph) {
    bool idle = false;
    // Claims the transition atomically, so of two simultaneous offers one is refused. A refused
    // graph is still owned by the parameter and dies with it.
    if (!transition_.compare_exchange_strong(idle, true, std::memory_order_acq_rel)) {
        return Result<void>::failure(kTransitionBusyText);
    }
    // Cleared before the graph becomes visible in pending_; later, it could wipe out the
    // acknowledgement of this very swap.
    acknowledged_.store(false, std::memory_order_release);
    NativeDspGraph* empty = nullptr;
    if (!pending_.compare_exchange_strong(empty, graph.get(), std::memory_order_acq_rel)) {
        transition_.store(false, std::memory_order_release);
        return Result<void>::failure(kTransitionBusyText);
    }
    // The render thread may already hold the graph here. release() gives up ownership without
    // touching the object.
    offered_ = graph.release();
    return {};
}

// Offers the graph and blocks until the render thread has finished the crossfade or the wait runs
// out, then frees the replaced graph on this thread.
Result<void> RenderPath::swapWhilePlaying(std::unique_ptr<NativeDspGraph> graph) {
    auto offered = offerSwap(std::move(graph));
    if (!offered) return offered;
    NativeDspGraph* const mine = offered_;
    (void)waitForCondition(clock_, acknowledgedSignal_, kSwapAcknowledgeWaitMs,
                           [this] { return acknowledged_.load(std::memory_order_acquire); });
    if (!acknowledged_.load(std::memory_order_acquire)) {
        NativeDspGraph* expected = mine;
        // This exchange settles who owns the graph. If it succeeds, the render thread never saw
        // the graph and it can be deleted here; if it fails, the graph belongs to the render
        // thread.
        if (pending_.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel)) {
            deleteGraph(mine);
            transition_.store(false, std::memory_order_release);
            return Result<void>::failure(kNotAcknowledgedText);
        }
        // The render thread took it meanwhile; it may have finished the crossfade just now.
        if (!acknowledged_.load(std::memory_order_acquire)) {
            // The crossfade is still running: the new graph stays in use, and the transition flag
            // stays up until finishCrossfade lowers it.
            return Result<void>::failure(kNotAcknowledgedText);
        }
    }
    freeRetired();
    acknowledged_.store(false, std::memory_order_release);
    return {};
}

RenderPath::NodeFlags RenderPath::nodeFlags() const {
    return {dynamicEnabled_, compressorEnabled_, bassEnabled_, crystalEnabled_, reverbEnabled_};
}

// Copies the graph's properties into flags, so nodeFlags can answer without touching a graph that
// might be deleted meanwhile.
void RenderPath::publishNodeFlags(const NativeDspGraph* graph) noexcept {
    dynamicEnabled_ = graph != nullptr && graph->hasDynamicEq();
    compressorEnabled_ = graph != nullptr && graph->hasCompressor();
    bassEnabled_ = graph != nullptr && graph->bassEnabled();
    crystalEnabled_ = graph != nullptr && graph->crystalEnabled();
    reverbEnabled_ = graph != nullptr && graph->reverbActive();
}

// Plain function form of render for a callback that carries a context pointer; self must point to
// a RenderPath.
void RenderPath::renderInto(void* self, float* stereoFrames, std::uint32_t frames) noexcept {
    static_cast<RenderPath*>(self)->render(stereoFrames, frames);
}

void RenderPath::render(float* out, std::uint32_t frames) noexcept {
    if (out == nullptr || frames == 0) return;
    const std::int64_t startUs = clock_.nowUs();

    // An offer is picked up only when no crossfade is under way, so a graph that is fading in is
    // never overwritten.
    if (incoming_ == nullptr) {
        NativeDspGraph* offered = pending_.exchange(nullptr, std::memory_order_acq_rel);
        if (offered != nullptr) {
            incoming_ = offered;
            crossfadePosition_ = 0;
        }
    }

    // End of stream is published after the decoder's last write, so reading it first makes
    // the write count below final whenever it is set.
    const bool ended = ring_.endOfStream();
    const std::uint64_t written = ring_.writeCount();
    const std::uint64_t readBefore = ring_.readCount();
    const std::uint64_t available = written > readBefore ? written - readBefore : 0;

    bool gateSilence = false;
    if (liveGate_ != nullptr) {
        const std::uint32_t liveRate = liveRateHz_;
        gateSilence = !liveGate_->admit(startUs, ring_, liveRate != 0 ? liveRate : sampleRateHz_);
    }
    std::uint64_t taken = 0;
    // Limited to the frames counted above, although the ring may hold more by now. The end-of-item
    // test below relies on the same written count.
    if (!gateSilence) taken = ring_.read(out, std::min<std::uint64_t>(frames, available));
    // Published with the frames taken, so a reader never sees an item completed short of its end.
    position_.fetch_add(taken, std::memory_order_acq_rel);
    if (taken < frames) {
        // With 512 frames wanted and 300 taken, the last 212 frames, 424 floats, are zeroed. The
        // DSP still runs over them, which lets a reverb ring out. A gap after the end of the
        // stream or under the live gate is not an underrun.
        std::memset(out + taken * 2, 0, (frames - taken) * 2 * sizeof(float));
        if (!ended && !gateSilence) underruns_.fetch_add(1, std::memory_order_relaxed);
    }

    applyTrackGain(out, frames);
    runDsp(out, frames);

    const bool hasGraph = current_ != nullptr || incoming_ != nullptr;
    // Without a graph and with a track gain target of 1.0 the scan is skipped. Samples are counted
    // ahead of the output stage, so a lowered volume does not hide clipping.
    if (hasGraph || trackGainTarget_.load() != 1.0f) {
        std::uint64_t clipped = 0;
        for (std::uint32_t i = 0; i < frames * 2; ++i) {
            clipped += (out[i] > 1.0f || out[i] < -1.0f) ? 1 : 0;
        }
        if (clipped != 0) clippedSamples_.fetch_add(clipped, std::memory_order_relaxed);
    }

    const NativeDspGraph* reporting =
        incoming_ != nullptr && crossfadePosition_ >= kReportIncomingFromFrame ? incoming_ : current_;
    if (reporting != nullptr) reporting->reportTelemetry(telemetry_);

    // Taken before volume, balance and phase, so the spectrum does not move with the volume
    // control.
    if (spectrum_ != nullptr) spectrum_->push(out, frames);

    // A stream that failed is drained but never reported as played to its end: the engine
    // stops the item with the decoder's reason instead.
    if (ended && readBefore + taken >= written && ring_.end() == StreamEnd::Finished) {
        // During a crossfade either graph may still be sounding, so both are asked.
        const bool reverb = (current_ != nullptr && current_->reverbActive()) ||
                            (incoming_ != nullptr && incoming_->reverbActive());
        if (!reverb) {
            tailDetector_.reset();
            ring_.setCompleted(true);
        } else if (taken < frames) {
            // Only frames past the last real one are judged, since they were silent on input and
            // hold nothing but the tail. A callback filled completely from the ring leaves the
            // decision to the next one.
            const auto tail = static_cast<std::uint32_t>(frames - taken);
            if (tailDetector_.addTail(out + taken * 2, tail)) ring_.setCompleted(true);
        }
    } else {
        // Runs while the item is not finished and drained, so an earlier measurement cannot count
        // towards this item's tail.
        tailDetector_.reset();
    }

    applyOutputStage(out, frames);

    // Measured after the output stage, so the meters follow volume and balance.
    float peakLeft = 0.0f;
    float peakRight = 0.0f;
    double squaresLeft = 0.0;
    double squaresRight = 0.0;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const float left = out[2 * i];
        const float right = out[2 * i + 1];
        peakLeft = std::max(peakLeft, std::fabs(left));
        peakRight = std::max(peakRight, std::fabs(right));
        squaresLeft += double(left) * left;
        squaresRight += double(right) * right;
    }
    // A louder peak is taken over at once, a quieter one lets the old value decay.
    peakLeft_ = std::max(kPeakDecayPerCallback * peakLeft_.load(), peakLeft);
    peakRight_ = std::max(kPeakDecayPerCallback * peakRight_.load(), peakRight);
    publishRms(squaresLeft, squaresRight, frames);

    callbacks_.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t elapsedUs = clock_.nowUs() - startUs;
    const std::uint64_t micros = elapsedUs < 1 ? 0 : static_cast<std::uint64_t>(elapsedUs);
    std::uint64_t longest = maxCallbackMicros_.load(std::memory_order_relaxed);
    // A failed exchange reloads longest, so the loop ends once this time is stored or a longer one
    // is found.
    while (micros > longest &&
           !maxCallbackMicros_.compare_exchange_weak(longest, micros, std::memory_order_relaxed)) {
    }
}

void RenderPath::publishRms(double squaresLeft, double squaresRight, std::uint32_t frames) noexcept {
    rmsSumLeft_ += squaresLeft;
    rmsSumRight_ += squaresRight;
    rmsWindowFill_ += frames;
    // Windows close on callback boundaries and are divided by the frames they really hold: at a
    // window of 2400, callbacks of 1024 frames close it after three, with n = 3072.
    if (rmsWindowFill_ < rmsWindowFrames_) return;
    const double n = rmsWindowFill_;
    rmsLeft_ = static_cast<float>(std::sqrt(rmsSumLeft_ / n));
    rmsRight_ = static_cast<float>(std::sqrt(rmsSumRight_ / n));
    rmsSumLeft_ = 0.0;
    rmsSumRight_ = 0.0;
    rmsWindowFill_ = 0;
}

void RenderPath::applyTrackGain(float* out, std::uint32_t frames) noexcept {
    const float target = trackGainTarget_;
    // At unity the samples are left bit for bit as they came from the ring.
    if (trackGain_ == 1.0f && target == 1.0f) return;
    std::uint32_t i = 0;
    for (; i < frames && trackGain_ != target; ++i) {
        trackGain_ = rampToward(trackGain_, target, volumeRampFrames_);
        out[2 * i] *= trackGain_;
        out[2 * i + 1] *= trackGain_;
    }
    // Picks up at the frame where the ramp reached its target; if it did not within this callback,
    // nothing is left to do and the next callback carries on from trackGain_.
    for (; i < frames; ++i) {
        out[2 * i] *= trackGain_;
        out[2 * i + 1] *= trackGain_;
    }
}

// During a swap both graphs process the same input and their outputs are mixed, the new one by
// weight x and the old one by 1 - x. Without a current graph the unprocessed signal takes the old
// side.
void RenderPath::runDsp(float* out, std::uint32_t frames) noexcept {
    if (incoming_ == nullptr) {
        if (current_ != nullptr) current_->process(out, frames);
        return;
    }
    float* scratch = crossfadeScratch_.data();
    // A callback may be longer than the scratch buffer, so it is worked through in blocks of at
    // most kCrossfadeBlockFrames.
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t block = std::min(frames - done, kCrossfadeBlockFrames);
        float* part = out + static_cast<std::size_t>(done) * 2;
        // Copied before the current graph runs, because that graph overwrites part in place.
        std::memcpy(scratch, part, static_cast<std::size_t>(block) * 2 * sizeof(float));
        if (current_ != nullptr) current_->process(part, block);
        incoming_->process(scratch, block);
        for (std::uint32_t i = 0; i < block; ++i) {
            // When the crossfade ends inside a callback, the position stops at kCrossfadeFrames
            // and the remaining frames use the last table entry.
            const float x = crossfade_[std::min(crossfadePosition_, kCrossfadeFrames - 1)];
            part[2 * i] = (1.0f - x) * part[2 * i] + x * scratch[2 * i];
            part[2 * i + 1] = (1.0f - x) * part[2 * i + 1] + x * scratch[2 * i + 1];
            crossfadePosition_ = std::min(crossfadePosition_ + 1, kCrossfadeFrames);
        }
        done += block;
    }
    // The graphs change places only after the whole callback, so incoming_ stays valid throughout
    // the loop.
    if (crossfadePosition_ >= kCrossfadeFrames) finishCrossfade();
}

void RenderPath::finishCrossfade() noexcept {
    // Swaps are serialised by the transition flag and the control thread empties the retired
    // slot before it offers the next graph, so the slot is empty here.
    NativeDspGraph* previous = current_;
    NativeDspGraph* empty = nullptr;
    if (!retired_.compare_exchange_strong(empty, previous, std::memory_order_acq_rel)) {
        // Never expected; keep both graphs alive rather than free memory on this thread.
        return;
    }
    current_ = incoming_;
    incoming_ = nullptr;
    crossfadePosition_ = 0;
    publishNodeFlags(current_);
    // Raised only after the old graph is in retired_, since the waiting thread empties that slot
    // as soon as it sees the acknowledgement.
    acknowledged_.store(true, std::memory_order_release);
    transition_.store(false, std::memory_order_release);
    acknowledgedSignal_.notifyIf([] { return true; });
}

// Applies volume, balance and phase as one factor per channel. The sign is not ramped, so a phase
// change takes effect with the first frame of a callback.
void RenderPath::applyOutputStage(float* out, std::uint32_t frames) noexcept {
    const float volumeTarget = volumeTarget_;
    const float leftTarget = balanceLeftTarget_;
    const float rightTarget = balanceRightTarget_;
    const float leftSign = phaseInvertLeft_ ? -1.0f : 1.0f;
    const float rightSign = phaseInvertRight_ ? -1.0f : 1.0f;
    std::uint32_t i = 0;
    // Ramp frame by frame only while a gain is still on its way.
    for (; i < frames &&
           (volume_ != volumeTarget || balanceLeft_ != leftTarget || balanceRight_ != rightTarget);
         ++i) {
        volume_ = rampToward(volume_, volumeTarget, volumeRampFrames_);
        balanceLeft_ = rampToward(balanceLeft_, leftTarget, balanceRampFrames_);
        balanceRight_ = rampToward(balanceRight_, rightTarget, balanceRampFrames_);
        out[2 * i] *= balanceLeft_ * volume_ * leftSign;
        out[2 * i + 1] *= balanceRight_ * volume_ * rightSign;
    }
    const float left = balanceLeft_ * volume_ * leftSign;
    const float right = balanceRight_ * volume_ * rightSign;
    // Full volume with centred gains leaves the samples untouched. An inverted channel has a
    // factor of -1.0 and so does not leave here.
    if (left == 1.0f && right == 1.0f) return;
    for (; i < frames; ++i) {
        out[2 * i] *= left;
        out[2 * i + 1] *= right;
    }
}

}  // namespace torvelina::engine
