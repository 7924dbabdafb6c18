#pragma once
// The audio visualizer of the player screens: a broadcast stream of visualizer frames. Nothing
// feeds it on the desktop (the screens draw the decoder's bands instead), so the stream stays
// silent; disposing the service closes it for every listener.

#include "platform/state/stream.h"

#include <memory>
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

    // The frames until the service is disposed.
    Stream<VisualizerData> stream() const {
        return Stream<VisualizerData>(
            [source = frames_.stream(), open = open_](Stream<VisualizerData>::Listener listener) {
                if (!*open) return Subscription();
                return source.listen([open, listener](const VisualizerData& frame) {
                    if (*open) listener(frame);
                });
            });
    }
    bool isClosed() const { return !*open_; }
    // Closes the stream; a second call does nothing.
    void dispose() { *open_ = false; }

private:
    StreamController<VisualizerData> frames_;
    std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
};

}  // namespace torvelina
