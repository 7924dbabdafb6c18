#pragma once
// The newest shown widget of a kind below a root. Closed overlays and replaced snack bars wait
// for a deferred delete that a test's own event rounds never reach, so they are passed over.

#include <QWidget>

namespace testing_support {

template <class W>
W* newestShownChild(const QWidget& root) {
    W* found = nullptr;
    for (W* child : root.findChildren<W*>()) {
        if (child->isVisible()) found = child;
    }
    return found;
}

}  // namespace testing_support
