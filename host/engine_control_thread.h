#pragma once
// The engine's control thread: engine calls run here one at a time, in the order they arrived,
// so a slow open (an http file, a duration scan) never freezes the window.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

class EngineControlThread {
public:
    EngineControlThread();
    ~EngineControlThread();  // runs what is queued, then joins
    EngineControlThread(const EngineControlThread&) = delete;
    EngineControlThread& operator=(const EngineControlThread&) = delete;

    void post(std::function<void()> job);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace host
