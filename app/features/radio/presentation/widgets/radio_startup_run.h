#pragma once
// What the buffering indicator draws of the start-up progress: within a run the bar only rises;
// a run starts with the first reading, when the progress falls more than 0.25 below what is
// shown, or when the progress goes away; it ends finished when the bar reaches 1.

#include <optional>

namespace torvelina::radio {

class RadioStartupRun {
public:
    // Takes a reading (none: no live stream or no start goal); answers whether a new run began.
    bool read(std::optional<double> progress);
    double shown() const { return shown_; }
    bool finished() const { return finished_; }
    // The bar is full and the finish has not been played yet.
    bool finishDue() const { return shown_ >= 1.0 && !finished_; }
    void finish() { finished_ = true; }

private:
    void startRun(double at);

    double shown_ = 0;
    bool finished_ = false;
    bool held_ = false;
};

}  // namespace torvelina::radio
