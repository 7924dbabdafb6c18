#pragma once
// The library's rescan, as the track actions ask for it after they changed a file (a tag edit).
// The library notifier answers here; until the program holds one, there is nothing to refresh.

#include "platform/state/provider.h"

#include <QCoroTask>

#include <memory>

namespace torvelina::library {

class LibraryRefresher {
public:
    virtual ~LibraryRefresher() = default;
    // Scans the music sources again and publishes the result.
    virtual QCoro::Task<void> refresh() = 0;
};

inline const Provider<std::shared_ptr<LibraryRefresher>> libraryRefresherProvider{
    "libraryRefresherProvider", [](Ref&) { return std::shared_ptr<LibraryRefresher>(); }};

}  // namespace torvelina::library
