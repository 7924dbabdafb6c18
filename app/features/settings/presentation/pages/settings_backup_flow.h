#pragma once
// Saving the settings file and restoring one, from the backup section of the settings. Saving asks
// for a name, then where to save (Qt's save dialog, proposing "torvelina-<name>-<date>.json");
// cancelling either ends the flow. Restoring opens one file (at most 16 MiB), asks for
// confirmation with what the file holds, merges it and arms the restored alarms at once. Each step
// after a dialog acts only while the screen is still there.

#include "app/features/settings/data/settings_backup.h"
#include "app/features/settings/presentation/pages/settings_flows.h"
#include "app/l10n/app_localizations.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <chrono>

namespace torvelina {

inline constexpr std::chrono::milliseconds kBackupSavedSnackDuration{8000};
// Far above any file the player writes; a larger file is not read.
inline constexpr qint64 kLargestSettingsFileBytes = 16 * 1024 * 1024;

// "07.03 Evening": the day and month, and the part of the day.
QString proposedBackupName(const QDateTime& now, const AppLocalizations& texts);
// "torvelina-<part>-<yyyy-MM-dd>.json", the word for settings standing in for an empty part.
QString backupFileName(const QString& label, const QDateTime& now, const AppLocalizations& texts);
// The boxes of the record store that are open; none without a store.
BackupBoxes openBackupBoxes(ProviderContainer& container);

QCoro::Task<> saveSettingsFile(QPointer<QWidget> screen, ProviderContainer* container,
                               SettingsPageServices services);
QCoro::Task<> restoreSettingsFile(QPointer<QWidget> screen, ProviderContainer* container,
                                  SettingsPageServices services);

}  // namespace torvelina
