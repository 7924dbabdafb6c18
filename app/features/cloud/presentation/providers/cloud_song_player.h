#pragma once
// Playing from a listed cloud folder, as the folder page asks: the chosen song's address is taken
// from the listing or asked for, the queue starts with it among every song that came with a direct
// address, and the songs after it that had none are appended as their addresses arrive. Every play
// moves the fill generation, so a fill still running from an earlier play stops before it appends
// anything to the new queue; `stopFilling` does the same when the page goes away.

#include "app/features/cloud/presentation/providers/cloud_queue_filler.h"

#include <cstdint>
#include <memory>

namespace torvelina::cloud {

enum class CloudPlayOutcome { started, noLink };

class CloudSongPlayer {
public:
    explicit CloudSongPlayer(CloudPlayServices services);

    // Completes once the player holds the new queue (or no address was had); the fill behind the
    // chosen song goes on by itself.
    QCoro::Task<CloudPlayOutcome> play(CloudPlayRequest request);
    void stopFilling();
    std::int64_t fillGeneration() const { return *fillGeneration_; }

private:
    CloudPlayServices services_;
    // Shared with the fills under way, which may outlive this object.
    std::shared_ptr<std::int64_t> fillGeneration_ = std::make_shared<std::int64_t>(0);
};

}  // namespace torvelina::cloud
