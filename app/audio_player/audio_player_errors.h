#pragma once
// Errors of the audio player layer and its back-ends.

#include <stdexcept>
#include <string>

namespace torvelina::audio {

// A request the back-end does not handle.
class UnimplementedRequestError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A source kind or operation the back-end cannot carry out.
class UnsupportedOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// An item that could not be played (it failed to open, or failed while playing).
class PlaybackFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace torvelina::audio
