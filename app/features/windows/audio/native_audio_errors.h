#pragma once
// Errors of the native path as the application raises them: a malformed engine reply (format
// error) and a request the engine cannot answer in its present state (state error).
// Argument errors are std::invalid_argument.

#include <stdexcept>

namespace torvelina::native_audio {

class NativeFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NativeStateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace torvelina::native_audio
