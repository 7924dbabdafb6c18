#include "app/main/startup_box_open.h"

#include "app/core/localization/l10n.h"
#include "app/core/logging/log.h"
#include "app/core/storage/storage_failure_reason.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace torvelina {
namespace {

using store::BoxFiles;
using store::RecordBox;

Result<std::shared_ptr<RecordBox>> openOrRecreate(store::RecordStore& store, const QString& name,
                                                  const StartupEnvironment& env,
                                                  const AppLocalizations& texts,
                                                  QList<StorageNotice>& notices) {
    auto opened = store.openBox(name);
    if (opened) {
        if (const QString& copy = opened.value()->repairCopyPath(); !copy.isEmpty())
            notices.append({StorageNotice::Kind::repaired, opened.value()->dataFilePath(), copy});
        return opened;
    }

    // A box held by another running process is not damaged; its file stays as it is.
    if (opened.errorMessage().rfind(store::kBoxLockedPrefix, 0) == 0) {
        Log::error(QStringLiteral("Коробка ") + name +
                       QStringLiteral(" занята другим запуском — файл остаётся на месте, запуск прерван"),
                   QString::fromStdString(opened.errorMessage()));
        return opened.error();
    }
    // Nor is one the program may not open or read: an empty box in its place would hide the
    // user's records and a later save would write over nothing they can see. The error screen
    // names the file and the reason.
    if (opened.errorMessage().rfind(store::kBoxUnopenablePrefix, 0) == 0) {
        Log::error(QStringLiteral("Коробка ") + name +
                       QStringLiteral(" не открывается — файл остаётся на месте, запуск прерван"),
                   QString::fromStdString(opened.errorMessage()));
        const QString shown = texts.storageBoxUnopenable(store.dataFilePathFor(name),
                                                         storageFailureReason(opened.error(), texts));
        return Error{shown.toStdString(), opened.error().code, opened.error().reason};
    }
    Log::error(
        QStringLiteral("Коробка ") + name + QStringLiteral(" не читается — откладываю файл и пересоздаю"),
        QString::fromStdString(opened.errorMessage()));
    const QString path = store.dataFilePathFor(name);
    if (QFileInfo::exists(path)) {
        // The user's data is never deleted: when the file cannot be set aside it stays where it
        // is, the second open fails again and start-up shows why.
        auto setAside = setFileAside(path, env.nowMs(), env.fileOps);
        if (setAside) notices.append({StorageNotice::Kind::setAside, path, setAside.value()});
        if (!setAside) {
            Log::warning(QStringLiteral("Не удалось отложить битую коробку ") + name +
                             QStringLiteral(" — оставляю файл на месте"),
                         QString::fromStdString(setAside.errorMessage()));
        }
    }
    return store.openBox(name);
}

}  // namespace

OpenedBox openStartupBox(store::RecordStore& store, const QString& name, const StartupEnvironment& env,
                         const AppLocalizations& texts) {
    QList<StorageNotice> notices;
    auto box = openOrRecreate(store, name, env, texts, notices);
    return OpenedBox{std::move(box), std::move(notices)};
}

bool opensInBackground(const store::RecordStore& store, const QString& name) {
    constexpr qint64 kLargeBoxBytes = 1 << 20;
    const QString data = store.dataFilePathFor(name);
    if (QFileInfo(data).size() < kLargeBoxBytes) return false;
    const int dataFd = ::open(QFile::encodeName(data).constData(), O_RDWR | O_CLOEXEC);
    if (dataFd < 0) return false;
    ::close(dataFd);
    const QString lock =
        store.folder() + QLatin1Char('/') + name.toLower() + QLatin1String(BoxFiles::kLockExtension);
    const int lockFd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) return false;
    const bool free = ::flock(lockFd, LOCK_EX | LOCK_NB) == 0;
    ::close(lockFd);  // releases the lock taken
    return free;
}

StartupBoxOpen::StartupBoxOpen(std::shared_ptr<store::RecordStore> store, QString name,
                               StartupEnvironment env)
    : name_(name),
      // The texts of the language in force now: the main thread may change it meanwhile.
      pending_(std::async(std::launch::async, [store = std::move(store), name = std::move(name),
                                               env = std::move(env), texts = L10n::currentTable()] {
          return openStartupBox(*store, name, env, *texts);
      })) {}

StartupBoxOpen::StartupBoxOpen(OpenedBox opened) : opened_(std::move(opened)) {}

StartupBoxOpen::~StartupBoxOpen() {
    if (pending_.valid()) pending_.wait();
}

const OpenedBox& StartupBoxOpen::opened() {
    if (opened_) return *opened_;
    try {
        opened_.emplace(pending_.get());
    } catch (const std::exception& e) {
        opened_.emplace(OpenedBox{Result<std::shared_ptr<RecordBox>>::failure(e.what()), {}});
    }
    return *opened_;
}

Result<std::shared_ptr<RecordBox>> StartupBoxOpen::standIn(
    std::shared_ptr<const store::TypeAdapter> adapter) {
    if (!standInStore_) {
        standInFolder_.emplace();
        if (!standInFolder_->isValid())
            return Result<std::shared_ptr<RecordBox>>::failure(
                "Could not make a folder for the stand-in box");
        standInStore_ = std::make_shared<store::RecordStore>(standInFolder_->path());
        standInStore_->registerAdapter(std::move(adapter));
        if (failed_) failed_(QString::fromStdString(opened().box.errorMessage()));
    }
    return standInStore_->openBox(name_);
}

}  // namespace torvelina
