#pragma once
// The frames of a list scrolled step by step while its pictures load: each step moves the
// scroll bar and runs the event loop once, in which the decoded pictures arrive and the window
// repaints what the step exposed and what they changed, as the program itself does. (A forced
// repaint of the whole viewport on top would count each frame twice.) A frame's cost is the CPU
// time of the UI thread (the decoders run on their own threads), so a shared machine's other work
// does not count against it.

#include <QAbstractScrollArea>

namespace torvelina::bench {

// The 95th percentile of `frames` frames, `step` pixels apart, in milliseconds.
double scrollFrameP95(QAbstractScrollArea& view, int step, int frames = 240);

}  // namespace torvelina::bench
