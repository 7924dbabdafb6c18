/*
 * Supplies the default services of the settings pages and the flows that add music and open the
 * guide. Both music flows ask for a choice, hand it to the library notifier, wait for it to finish
 * and then report through tellOutcome. They test the screen after each wait, since the user can
 * leave in between. An empty choice ends a flow silently.
 */
#include "app/features/settings/presentation/pages/settings_flows.h"

#include "app/core/constants/app_build_settings.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/utils/music_folder_picker.h"
#include "app/features/settings/domain/settings_labels.h"
#include "app/features/settings/presentation/pages/backup_file_dialogs.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/snack_bar.h"

#include <QDesktopServices>

namespace torvelina {

namespace {

// The caller passes the success text ready made, but an error message held by the library takes
// its place. Call it only after the adding has been awaited, or it tells of an earlier state.
void tellOutcome(QWidget* screen, ProviderContainer* container, const QString& success) {
    const library::LibraryState& library = container->read(library::libraryProvider);
    SnackBar::show(screen, library.errorMessage().value_or(success), kSettingsSnackDuration);
}

}  // namespace

// Leaves the clock, now, unset; the backup flows then take the current time themselves.
SettingsPageServices SettingsPageServices::standard() {
    SettingsPageServices services;
    services.pickMusicFolder = library::pickMusicFolder;
    services.pickMusicFiles = library::pickMusicFiles;
    services.openUrl = [](const QUrl& address) { return QDesktopServices::openUrl(address); };
    services.guideSite = AppBuildSettings::guideSite();
    // The field has the same name as the free function, and inside this member the bare name would
    // find the field, so the qualifier is needed. The same holds for the next line.
    services.pickBackupSaveFile = torvelina::pickBackupSaveFile;
    services.pickBackupOpenFile = torvelina::pickBackupOpenFile;
    services.updateSite = AppBuildSettings::updateSite();
    return services;
}

QCoro::Task<> chooseMusicFolder(QPointer<QWidget> screen, ProviderContainer* container,
                                SettingsPageServices services) {
    if (!screen || !services.pickMusicFolder) co_return;
    auto picking = services.pickMusicFolder(screen);
    const std::optional<QString> folder = co_await picking;
    if (!folder || !screen) co_return;
    auto adding = container->notifier(library::libraryProvider).addDesktopMusicFolder(*folder);
    co_await adding;
    if (!screen) co_return;
    // The size of the whole library after the adding, not just the tracks in the chosen folder.
    const qint64 tracks = container->read(library::libraryProvider).tracks().size();
    tellOutcome(screen, container, AppLocalizations::of(screen).tracksFound(tracks));
}

QCoro::Task<> chooseMusicFiles(QPointer<QWidget> screen, ProviderContainer* container,
                               SettingsPageServices services) {
    if (!screen || !services.pickMusicFiles) co_return;
    auto picking = services.pickMusicFiles(screen);
    const QStringList files = co_await picking;
    if (files.isEmpty() || !screen) co_return;
    // Only the files that were not among the sources yet count as added.
    const qint64 before = container->read(library::desktopMusicFilesProvider).size();
    auto adding = container->notifier(library::libraryProvider).addDesktopMusicFiles(files);
    co_await adding;
    if (!screen) co_return;
    // With 3 sources before and 2 files picked, one of them known already, the list grows to 4 and
    // added is 1.
    const qint64 added = container->read(library::desktopMusicFilesProvider).size() - before;
    const qint64 tracks = container->read(library::libraryProvider).tracks().size();
    tellOutcome(screen, container, AppLocalizations::of(screen).filesAddedTotal(added, tracks));
}

void openGuide(QWidget* screen, const SettingsPageServices& services) {
    if (!screen) return;
    const AppLocalizations& t = AppLocalizations::of(screen);
    const std::optional<QUrl> address = guidePageAddress(services.guideSite, t.localeName());
    // Evaluated from left to right, so openUrl is called only when there is an address and a
    // function to call. No address, no function and a refused opening all lead to the same
    // message.
    const bool opened = address && services.openUrl && services.openUrl(*address);
    if (!opened) SnackBar::show(screen, t.guideOpenFailed(), kSettingsSnackDuration);
}

}  // namespace torvelina
