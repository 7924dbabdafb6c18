#pragma once
// A library of tracks as a real collection looks: artists with albums of ten to fourteen tracks,
// some in disc folders, a few CUE disc images, years, genres, covers and dates added. Made in
// memory, without files.

#include "app/features/playback/domain/entities/track.h"

#include <QList>

namespace torvelina::bench {

// The size the library benchmarks measure at.
constexpr int kSyntheticTracks = 50'000;

QList<playback::Track> syntheticLibrary(int tracks);

}  // namespace torvelina::bench
