/*
 * Plays the part of a shared audio device inside the test process. After open and start, blocks
 * are pulled from the render target, either by a thread in a tight loop or by the test, and copied
 * into a fixed capture buffer. Replaced global allocation operators count what a thread flagged as
 * rendering allocates, so tests can check that rendering takes no memory. Stopping joins the
 * thread before the target is dropped.
 */
#include "engine/support/test_sink_output.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace torvelina::engine::testing {
namespace {

// One flag per thread, so allocations elsewhere in the process leave the counter alone.
thread_local bool tOnRenderThread = false;
std::atomic<std::uint64_t> gRenderAllocations{0};

}  // namespace

bool onRenderThread() { return tOnRenderThread; }
void setOnRenderThread(bool value) { tOnRenderThread = value; }
std::uint64_t renderThreadAllocations() { return gRenderAllocations.load(); }

// Runs inside operator new, so it must not allocate itself, or it would call itself again on a
// flagged thread.
void noteAllocation() {
    if (tOnRenderThread) gRenderAllocations.fetch_add(1, std::memory_order_relaxed);
}

// Both buffers get their full size here, two floats for each frame, so the sink itself allocates
// nothing while rendering.
TestSinkOutput::TestSinkOutput(Mode mode, std::size_t captureFrames)
    : mode_(mode), capture_(captureFrames * 2, 0.0f), block_(8192 * 2, 0.0f) {}

TestSinkOutput::~TestSinkOutput() { close(); }

Result<void> TestSinkOutput::open(std::uint32_t sampleRateHz, const std::string& deviceId,
                                  RenderTarget target) {
    close();
    // Set before the failure check, so the context counts as ready even after a refused open.
    contextReady_ = true;
    if (!openFailure_.empty()) {
        std::string text = "ALSA shared device failed: " + openFailure_;
        // A failure set for open is used up by one call, while one set for start stays in force.
        openFailure_.clear();
        return Result<void>::failure(text);
    }
    rateHz_ = sampleRateHz;
    periodFrames_ = static_cast<std::uint32_t>(std::lround(sampleRateHz * kSharedPeriodSeconds));
    deviceId_ = deviceId;
    target_ = target;
    open_ = true;
    lost_.store(false);
    return {};
}

Result<void> TestSinkOutput::start() {
    if (!open_) return Result<void>::failure("Invalid stream pointer");
    if (!startFailure_.empty()) return Result<void>::failure(startFailure_);
    // A second start changes nothing; assigning over a thread that is still joinable would end the
    // process.
    if (running_.exchange(true)) return {};
    if (mode_ == Mode::Thread) {
        thread_ = std::thread([this] {
            setOnRenderThread(true);
            renderLoop();
            setOnRenderThread(false);
        });
    }
    return {};
}

Result<void> TestSinkOutput::stop() {
    running_.store(false);
    // After the join no render call is in progress on the sink's thread, so close can safely clear
    // the target.
    if (thread_.joinable()) thread_.join();
    return {};
}

void TestSinkOutput::close() {
    (void)stop();
    open_ = false;
    target_ = {};
    rateHz_ = 0;
}

// Unlike close, this keeps the output open and the target set; the loss is reported until the next
// successful open.
void TestSinkOutput::loseDevice() {
    lost_.store(true);
    running_.store(false);
    if (thread_.joinable()) thread_.join();
}

// Renders on the caller's thread, so its allocations count only if the caller has set the render
// flag.
void TestSinkOutput::pull(std::uint32_t frames) {
    if (!running_.load() || !target_) return;
    renderBlock(frames);
}

void TestSinkOutput::renderLoop() {
    while (running_.load(std::memory_order_acquire)) renderBlock(periodFrames_);
}

void TestSinkOutput::renderBlock(std::uint32_t frames) {
    // A block holds 8192 frames; a larger request is cut to that.
    frames = std::min<std::uint32_t>(frames, static_cast<std::uint32_t>(block_.size() / 2));
    target_(block_.data(), frames);
    const std::size_t at = writeIndex_.load(std::memory_order_relaxed);
    const std::size_t room = capture_.size() - at;
    // Once the capture is full nothing more is stored, but the target is still called, so playback
    // goes on.
    const std::size_t count = std::min<std::size_t>(room, std::size_t{frames} * 2);
    std::memcpy(capture_.data() + at, block_.data(), count * sizeof(float));
    // Pairs with the acquire in captured(): a reader that sees the new index also sees the samples
    // before it.
    writeIndex_.store(at + count, std::memory_order_release);
}

std::vector<float> TestSinkOutput::captured() const {
    const std::size_t count = writeIndex_.load(std::memory_order_acquire);
    return std::vector<float>(capture_.begin(), capture_.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace torvelina::engine::testing

// Counts allocations made on the render thread; everything else passes straight through.
void* operator new(std::size_t size) {
    torvelina::engine::testing::noteAllocation();
    // malloc(0) may return null, which would look like a failure here, so at least one byte is
    // requested.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    torvelina::engine::testing::noteAllocation();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so each form of delete has to give it
// back with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
