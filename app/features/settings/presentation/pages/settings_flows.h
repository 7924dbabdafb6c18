#pragma once
// What the library and about rows of the settings run beyond a sheet: adding a music folder or
// music files through the system's dialogs (each says afterwards what came of it), and opening the
// guide in the browser. Each step after a dialog acts only while the screen is still there.

#include "app/core/network/cloud_http_client.h"
#include "app/core/update/update_installer.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace torvelina {

inline constexpr std::chrono::milliseconds kSettingsSnackDuration{4000};

struct SettingsPageServices {
    // The folder dialog: the chosen folder or none.
    std::function<QCoro::Task<std::optional<QString>>(QPointer<QWidget> parent)> pickMusicFolder;
    // The files dialog: the chosen files, empty when cancelled.
    std::function<QCoro::Task<QStringList>(QPointer<QWidget> parent)> pickMusicFiles;
    // Opens an address in the browser; false when nothing opened it.
    std::function<bool(const QUrl&)> openUrl;
    // The guide's web site (a setting of the build); empty: no guide row.
    QString guideSite;
    // The settings file's save dialog, proposing a file name, and its open dialog: a path or none.
    std::function<QCoro::Task<std::optional<QString>>(QPointer<QWidget> parent, QString fileName)>
        pickBackupSaveFile;
    std::function<QCoro::Task<std::optional<QString>>(QPointer<QWidget> parent)> pickBackupOpenFile;
    // The clock of the settings file's name and date; the system's when empty.
    std::function<QDateTime()> now;
    // The site whose "/update-linux.json" announces new versions (a setting of the build); empty:
    // no update row. The client it is asked through (null: the shared cloud client) and how this
    // copy was installed (empty: from where the program lies).
    QString updateSite;
    CloudHttpClient* updateClient = nullptr;
    std::function<UpdateSource()> updateSource;

    // The system's dialogs, the desktop's browser and the build's guide.
    static SettingsPageServices standard();
};

QCoro::Task<> chooseMusicFolder(QPointer<QWidget> screen, ProviderContainer* container,
                                SettingsPageServices services);
QCoro::Task<> chooseMusicFiles(QPointer<QWidget> screen, ProviderContainer* container,
                               SettingsPageServices services);
// The guide for the screen's language; a snack bar when it could not be opened.
void openGuide(QWidget* screen, const SettingsPageServices& services);

}  // namespace torvelina
