#pragma once
// The two passes of a library scan, and how a scan talks back while it runs.

#include "app/features/playback/domain/entities/track.h"

#include <QList>

#include <functional>

namespace torvelina::library {

enum class ScanPass {
    lightweight,  // tags without pictures; covers only from beside the file
    full,         // embedded pictures too, saved into the artwork folder
};

// The growing list of tracks found so far, after each batch but the last.
using PartialTracks = std::function<void(const QList<playback::Track>&)>;
// Asked between batches: true when nobody wants the scan's result any more.
using AbandonCheck = std::function<bool()>;

}  // namespace torvelina::library
