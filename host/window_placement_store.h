#pragma once
// The main window's saved placement: a 24-byte little-endian value
// (version 1, left, top, width, height, maximized byte, three zero bytes).

#include "host/user_config_store.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

namespace host {

inline constexpr int kMinimumWindowWidth = 960;
inline constexpr int kMinimumWindowHeight = 640;

struct WindowPlacement {
    QRect normalRect;  // the restored rectangle, also while maximized
    bool maximized = false;
    bool operator==(const WindowPlacement&) const = default;
};

class WindowPlacementStore {
public:
    static constexpr const char* kFileName = "window-placement";
    // Where an earlier version kept it, read once and moved.
    static constexpr const char* kOldFile = "registry/Software/TORVELINA/Audio/WindowPlacement";

    explicit WindowPlacementStore(UserConfigStore values = UserConfigStore());

    // The saved placement when it is valid: 24 bytes, version 1, at least 960 x 640, and the point
    // 40 right of and 20 below its corner on some monitor.
    std::optional<WindowPlacement> load(const std::function<bool(QPoint)>& isOnMonitor) const;
    // Saves unless the window is smaller than the minimum. A failed save leaves the old value in
    // place and says why.
    torvelina::Result<void> save(const WindowPlacement& placement) const;

    static QByteArray encode(const WindowPlacement& placement);
    static std::optional<WindowPlacement> decode(const QByteArray& value,
                                                 const std::function<bool(QPoint)>& isOnMonitor);

private:
    UserConfigStore values_;
};

}  // namespace host
