// Compiles nothing of its own: this target owns the precompiled header the test areas share.
