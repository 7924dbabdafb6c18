#pragma once
// Qt's own save and open dialogs for the settings file, driven by object name
// ("backupSaveDialog", "backupOpenDialog") like the library's choosers. Cancelled: none.

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace torvelina {

// Proposes `fileName` in the documents folder (the home folder without one).
QCoro::Task<std::optional<QString>> pickBackupSaveFile(QPointer<QWidget> parent, QString fileName);
QCoro::Task<std::optional<QString>> pickBackupOpenFile(QPointer<QWidget> parent);

}  // namespace torvelina
