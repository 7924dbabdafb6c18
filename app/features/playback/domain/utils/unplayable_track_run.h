#pragma once
// Tracks that fail to open one after another: the player skips past each, until as many have
// failed in a row as the queue holds; then it stops, and the count starts over.

#include <QtGlobal>

namespace torvelina::playback {

class UnplayableTrackRun {
public:
    // A track failed to open: whether to skip to the next one.
    bool failed(bool hasNext, qsizetype queueSize) {
        ++failures_;
        const bool skip = hasNext && failures_ < queueSize;
        if (!skip) failures_ = 0;
        return skip;
    }
    // A track began to play: the run is over.
    void played() { failures_ = 0; }

private:
    qsizetype failures_ = 0;
};

}  // namespace torvelina::playback
