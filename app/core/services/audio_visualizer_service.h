#pragma once
// The audio visualizer of the player screens: a broadcast stream of visualizer frames. Nothing
// feeds it on the desktop (the screens draw the decoder's bands instead), so the stream stays
// silent; disposing the service closes it.

#include "platform/state/stream.h"

#include <optional>
#include <vector>

namespace torvelina {

// One frame of visualizer data: band magnitudes, 0..1, lowest band first.
struct VisualizerData {
    std::vector<float> magnitudes;
    bool operator==(const VisualizerData&) const = default;
};

class AudioVisualizerService {
public:
    explicit AudioVisualizerService(StreamController<VisualizerData> frames = {})
        : frames_(std::move(frames)) {}

    // The frames; a closed service gives a stream that never delivers.
    Stream<VisualizerData> stream() const { return frames_ ? frames_->stream() : Stream<VisualizerData>(); }
    bool isClosed() const { return !frames_.has_value(); }
    // Drops the stream: listeners hear nothing more. A second call does nothing.
    void dispose() { frames_.reset(); }

private:
    std::optional<StreamController<VisualizerData>> frames_;
};

}  // namespace torvelina
