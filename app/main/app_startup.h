#pragma once
// The application's start-up: disk log, media-player settings, the storage folder with its
// record boxes (migrated from the legacy folder, damaged boxes set aside and reopened empty),
// the alarm service, the preferences, and finally the root view with the providers' values.
// Any failure of the guarded steps is logged and shows the start-up error screen instead.

#include "app/core/storage/app_directories.h"
#include "app/core/storage/file_set_aside.h"
#include "platform/state/provider_container.h"
#include "platform/toolkit/binary_messenger.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace torvelina {

struct StartupEnvironment {
    AppDirectories directories;
    std::function<std::int64_t()> nowMs;  // wall clock, epoch milliseconds
    FileSetAsideOps fileOps = FileSetAsideOps::system();
    std::function<void(const QString& supportDirectory)> setUpLog;  // the disk log by default
    toolkit::BinaryMessenger* messenger = nullptr;  // the application's end of the host's channels
    QWidget* viewParent = nullptr;                  // where the root view is made; none: a window

    static StartupEnvironment standard();
};

struct StartupOutcome {
    QWidget* root = nullptr;                       // owned by the caller
    std::shared_ptr<ProviderContainer> container;  // the root scope; null when start-up failed
    QString errorText;                             // the failure's text, empty on success
};

StartupOutcome runApplicationStartup(const StartupEnvironment& environment);

}  // namespace torvelina
