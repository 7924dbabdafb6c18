#pragma once
// The error of a load that a newer request overtook: never shown, never counted as a failure.

#include <stdexcept>
#include <string>

namespace torvelina::audio {

class SupersededLoadError : public std::runtime_error {
public:
    explicit SupersededLoadError(
        const std::string& text = "Audio source load was superseded by a newer selection")
        : std::runtime_error(text) {}
};

}  // namespace torvelina::audio
