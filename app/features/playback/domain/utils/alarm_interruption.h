#pragma once
// What a ringing alarm does to playback: playback that was going when the alarm began is paused
// and comes back when the alarm ends, unless the user paused it meanwhile; a play asked for while
// the alarm rings waits for its end.

namespace torvelina::playback {

class AlarmInterruption {
public:
    // An alarm is ringing; true while one is.
    bool active() const { return active_; }

    // The alarm began while playback was `playing`: whether to pause it now. A second start
    // while one rings changes nothing.
    bool begin(bool playing);
    // The alarm ended: whether to resume playback now. Nothing happens without a start.
    bool end();

    // A play asked for while the alarm rings; `hasTrack` says whether there is one to play.
    void deferResume(bool hasTrack) { resumeAfter_ = hasTrack; }
    // The user's own pause while the alarm rings: the end of the alarm leaves playback paused.
    void userPaused() {
        if (active_) resumeAfter_ = false;
    }

private:
    bool active_ = false;
    bool resumeAfter_ = false;
};

}  // namespace torvelina::playback
