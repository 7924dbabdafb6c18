#pragma once
// Opening a record box at start-up. A damaged box is set aside and opened anew, empty; one held by
// another run, or one the program may not open or read, stops start-up with the reason. A large
// box (the library's tracks) is read on a thread of its own while the window is built.

#include "app/core/localization/l10n.h"
#include "app/core/storage/record_store.h"
#include "app/core/storage/storage_notices.h"
#include "app/main/app_startup.h"
#include "platform/base/result.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace torvelina {

struct OpenedBox {
    Result<std::shared_ptr<store::RecordBox>> box;
    QList<StorageNotice> notices;  // what the open repaired or set aside
};

// `texts` words the reason shown when the box may not be opened.
OpenedBox openStartupBox(store::RecordStore& store, const QString& name, const StartupEnvironment& env,
                         const AppLocalizations& texts);

// Whether the box's file is large enough to be read while the window is built, and free to be:
// it opens for writing and no other run holds it. Otherwise it is opened at once, and whatever
// stops start-up stops it before the window shows.
bool opensInBackground(const store::RecordStore& store, const QString& name);

// A start-up open, run on a thread of its own or already done. The first to ask for the box waits
// for it; the open has ended, one way or the other, when this is destroyed. UI thread only.
class StartupBoxOpen {
public:
    // Opens on a thread of its own.
    StartupBoxOpen(std::shared_ptr<store::RecordStore> store, QString name, StartupEnvironment env);
    // Already opened.
    explicit StartupBoxOpen(OpenedBox opened);
    ~StartupBoxOpen();
    StartupBoxOpen(const StartupBoxOpen&) = delete;
    StartupBoxOpen& operator=(const StartupBoxOpen&) = delete;

    const OpenedBox& opened();
    // Whether the open has ended and was waited for.
    bool settled() const { return opened_.has_value(); }

    // What a box that failed after the window showed is replaced with: an empty box of the same
    // name in a folder of its own, so that nothing reaches the user's file and no reader fails.
    // `failed` hears the reason once, when it is first handed out.
    Result<std::shared_ptr<store::RecordBox>> standIn(std::shared_ptr<const store::TypeAdapter> adapter);
    void onFailureAfterStart(std::function<void(const QString&)> failed) { failed_ = std::move(failed); }

private:
    QString name_;
    std::future<OpenedBox> pending_;
    std::optional<OpenedBox> opened_;
    std::function<void(const QString&)> failed_;
    std::optional<QTemporaryDir> standInFolder_;
    std::shared_ptr<store::RecordStore> standInStore_;
};

}  // namespace torvelina
