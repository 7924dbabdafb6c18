// The saved window placement as read back from the user's config folder: any bytes are refused
// or give a placement of at least the minimum size that saves back to the same value.

#include "fuzz/support/fuzz_inputs.h"
#include "host/window_placement_store.h"

using host::WindowPlacementStore;

TORVELINA_FUZZ_TARGET(window_placement) {
    const QByteArray value = torvelina::fuzz::asByteArray(bytes);
    QPoint asked;
    const auto placement = WindowPlacementStore::decode(value, [&](QPoint point) {
        asked = point;
        return true;
    });
    if (!placement) return;
    TORVELINA_FUZZ_EXPECT(placement->normalRect.width() >= host::kMinimumWindowWidth);
    TORVELINA_FUZZ_EXPECT(placement->normalRect.height() >= host::kMinimumWindowHeight);
    TORVELINA_FUZZ_EXPECT(asked == placement->normalRect.topLeft() + QPoint(40, 20));
    const QByteArray saved = WindowPlacementStore::encode(*placement);
    TORVELINA_FUZZ_EXPECT(saved.left(20) == value.left(20));
    TORVELINA_FUZZ_EXPECT(WindowPlacementStore::decode(saved, [](QPoint) { return true; }) == placement);
}
