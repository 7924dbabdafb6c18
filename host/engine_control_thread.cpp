/*
 * Feeds a single worker thread from a mutex-guarded queue: post appends a job and wakes the
 * thread, and run takes jobs off the front.
 */
#include "host/engine_control_thread.h"

namespace host {

EngineControlThread::EngineControlThread() : thread_([this] { run(); }) {}

EngineControlThread::~EngineControlThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void EngineControlThread::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void EngineControlThread::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // An empty queue gets past the wait only when stopping, so jobs queued before the stop
            // still run.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with the mutex released, so a job may itself call post.
        job();
    }
}

}  // namespace host
