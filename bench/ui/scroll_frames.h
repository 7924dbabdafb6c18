#pragma once
// The frames of a list scrolled step by step while its pictures load: each step moves the
// scroll bar, lets the decoded pictures arrive and paints the viewport. A frame's cost is the
// CPU time of the UI thread (the decoders run on their own threads), so a shared machine's
// other work does not count against it.

#include <QAbstractScrollArea>

namespace torvelina::bench {

// The 95th percentile of `frames` frames, `step` pixels apart, in milliseconds.
double scrollFrameP95(QAbstractScrollArea& view, int step, int frames = 240);

}  // namespace torvelina::bench
