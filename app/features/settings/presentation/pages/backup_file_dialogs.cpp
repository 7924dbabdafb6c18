/*
 * Asks for the settings file's path with Qt's own dialogs. The two pick functions configure a
 * dialog for saving or opening and hand it to runBackupDialog, which shows it, waits for its end,
 * reads the path and disposes of it. Nothing is read or written here.
 */
#include "app/features/settings/presentation/pages/backup_file_dialogs.h"

#include "app/l10n/app_localizations.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace torvelina {

namespace {

QString backupDialogFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Takes over the dialog and deletes it at the end. The QPointer is tested again after the wait
// because the parent window can destroy the dialog meanwhile.
QCoro::Task<std::optional<QString>> runBackupDialog(QPointer<QFileDialog> dialog) {
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // The selection is read after the dialog closes, so closing must not delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // open() returns at once, unlike exec(), so the wait below needs no nested event loop.
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<QString> chosen;
    if (dialog && result == QDialog::Accepted && dialog->selectedFiles().size() == 1) {
        const QString path = dialog->selectedFiles().constFirst();
        if (!path.isEmpty()) chosen = path;
    }
    if (dialog) dialog->deleteLater();
    co_return chosen;
}

}  // namespace

// Without a parent the dialog still opens, untitled and as a window of its own.
QCoro::Task<std::optional<QString>> pickBackupSaveFile(QPointer<QWidget> parent, QString fileName) {
    const QString title = parent ? AppLocalizations::of(parent).backupPickFolderTitle() : QString();
    QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr, title, backupDialogFolder());
    dialog->setObjectName(QStringLiteral("backupSaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("*.json"));
    // A name typed without a suffix gets .json.
    dialog->setDefaultSuffix(QStringLiteral("json"));
    dialog->selectFile(fileName);
    co_return co_await runBackupDialog(dialog);
}

QCoro::Task<std::optional<QString>> pickBackupOpenFile(QPointer<QWidget> parent) {
    const QString title = parent ? AppLocalizations::of(parent).backupRestoreTitle() : QString();
    QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr, title, backupDialogFolder());
    dialog->setObjectName(QStringLiteral("backupOpenDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    co_return co_await runBackupDialog(dialog);
}

}  // namespace torvelina
