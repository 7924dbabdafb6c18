/*
 * Opens Qt's file dialog for a folder or for audio files and hands back the choice once it is
 * answered. Both pickers share the same course: build the dialog, set its mode, open it, wait for
 * its finished signal, read the selection, then delete it. The dialog has to outlive its closing,
 * since the selection is read afterwards.
 */
#include "app/features/library/presentation/utils/music_folder_picker.h"

#include "app/l10n/app_localizations.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QStandardPaths>

namespace torvelina::library {

namespace {

// A dialog of the window `parent` is in, answered through its `finished` signal so the event
// loop keeps running (and a test can reach it) while it is open.
QFileDialog* makeDialog(QWidget* parent, const QString& title, const QString& objectName) {
    // Without a parent the dialog is a window of its own, with no owner to delete it; the pickers
    // do that.
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    dialog->setObjectName(objectName);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // Deleting on close could take the dialog away before its selection is read.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // The music location can be unknown or name a folder that doesn't exist; the dialog then keeps
    // its own starting directory.
    if (!music.isEmpty() && QFileInfo(music).isDir()) dialog->setDirectory(music);
    return dialog;
}

}  // namespace

const QStringList& pickableMusicExtensions() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const QStringList extensions{QStringLiteral("mp3"), QStringLiteral("flac"), QStringLiteral("wav"),
                                        QStringLiteral("m4a"), QStringLiteral("aac"),  QStringLiteral("ogg"),
                                        QStringLiteral("opus"), QStringLiteral("wma"), QStringLiteral("aiff"),
                                        QStringLiteral("aif"), QStringLiteral("ape")};
    return extensions;
}

QString pickableMusicFilter() {
    QStringList patterns;
    for (const QString& extension : pickableMusicExtensions()) patterns << QStringLiteral("*.") + extension;
    return patterns.join(QLatin1Char(' '));
}

QCoro::Task<std::optional<QString>> pickMusicFolder(QPointer<QWidget> parent) {
    const QString title = parent ? AppLocalizations::of(parent).pickMusicFolderDialog() : QString();
    // The parent window owns the dialog and may delete it during the wait; the QPointer then turns
    // null, and the checks below skip it.
    QPointer<QFileDialog> dialog = makeDialog(parent, title, QStringLiteral("musicFolderDialog"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<QString> chosen;
    if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        const QString path = dialog->selectedFiles().constFirst();
        if (!path.isEmpty()) chosen = path;
    }
    // The coroutine may be resumed from inside the dialog's own finished signal, so deletion is
    // left to the event loop instead of destroying the sender while it is emitting.
    if (dialog) dialog->deleteLater();
    co_return chosen;
}

QCoro::Task<QStringList> pickMusicFiles(QPointer<QWidget> parent) {
    const QString title = parent ? AppLocalizations::of(parent).addAudioFilesDialog() : QString();
    QPointer<QFileDialog> dialog = makeDialog(parent, title, QStringLiteral("musicFilesDialog"));
    // This mode allows several files at once, all of which must exist.
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(pickableMusicFilter());
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    QStringList chosen;
    if (dialog && result == QDialog::Accepted) {
        for (const QString& path : dialog->selectedFiles()) {
            if (!path.isEmpty()) chosen << path;
        }
    }
    if (dialog) dialog->deleteLater();
    co_return chosen;
}

}  // namespace torvelina::library
