#pragma once
// Whether a folder's own picture (cover.jpg, folder.jpg) wins over the picture inside a file. The
// library reads the same value from its process-wide flag; a change is published, handed to that
// flag, stored, and then the library is read anew so the covers follow.

#include "app/core/storage/preferences_store.h"
#include "platform/state/notifier.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace torvelina {

class FolderArtNotifier : public Notifier<bool> {
public:
    using RefreshLibrary = std::function<QCoro::Task<>()>;

    FolderArtNotifier(std::shared_ptr<PreferencesStore> preferences, RefreshLibrary refreshLibrary);

    QCoro::Task<> set(bool folderArtFirst);

private:
    std::shared_ptr<PreferencesStore> preferences_;
    RefreshLibrary refreshLibrary_;
};

}  // namespace torvelina
