/*
 * Creates the library rows once in the constructor, then writes their texts and values in
 * refresh(), which runs at the end of construction and again whenever a followed provider
 * publishes. Taps start their work detached and wait for no result; the rows change only when the
 * followed providers do. The scan state acts in two places: some tap handlers read it at the
 * moment of the tap, while refresh() uses it for the rescan subtitle and to take away the
 * folder-cover handler. All tiles must exist before refresh() runs, as it writes through their
 * pointers without a check.
 */
#include "app/features/settings/presentation/pages/settings_library_section.h"

#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/library/presentation/widgets/music_sources_sheet.h"
#include "app/features/settings/domain/settings_labels.h"
#include "app/features/settings/presentation/providers/settings_providers.h"
#include "app/l10n/app_localizations.h"
#include "platform/state/async_tasks.h"

#include <QPointer>

namespace torvelina {

namespace {

// Picked out with select() below, so that the section listens to these two values rather than to
// the library state as a whole.
bool scanningOf(const library::LibraryState& state) { return state.isScanning(); }
qsizetype trackCountOf(const library::LibraryState& state) { return state.tracks().size(); }

}  // namespace

// The title is taken through the parent, because this widget does not exist yet when the base is
// initialised. The services are moved into the base here, so the handlers below must use services_
// and not the emptied parameter.
SettingsLibrarySection::SettingsLibrarySection(ProviderContainer& container, SettingsPageServices services,
                                               QWidget* parent)
    : SettingsPageSection(container, std::move(services), QStringLiteral("settingsSectionLibrary"),
                          AppLocalizations::of(parent).settingsSectionLibrary(), parent) {
    setObjectName(QStringLiteral("settingsLibrarySection"));
    ProviderContainer* c = &container_;
    // Asks the container at each tap instead of keeping a flag, so a scan that began after the
    // rows were last written still blocks the tap.
    const auto idle = [c] { return !c->read(library::libraryProvider).isScanning(); };

    addFolder_ =
        addTile(SettingsTileType::tap, MaterialIcon{"create_new_folder", MaterialIcon::Style::outlined},
                QStringLiteral("settingsAddFolder"));
    // The flow takes its own copy of the services and only a guarded pointer to this section,
    // since the dialog can stay open longer than the section lives.
    addFolder_->setOnTap([this, c, idle] {
        if (idle())
            startDetached(chooseMusicFolder(QPointer<QWidget>(this), c, services_), "adding a music folder");
    });
    addFiles_ = addTile(SettingsTileType::tap, MaterialIcon{"playlist_add", MaterialIcon::Style::round},
                        QStringLiteral("settingsAddFiles"));
    addFiles_->setOnTap([this, c, idle] {
        if (idle())
            startDetached(chooseMusicFiles(QPointer<QWidget>(this), c, services_), "adding music files");
    });
    // Gets no handler here: refresh() sets or removes it, depending on whether a scan runs.
    folderArt_ =
        addTile(SettingsTileType::toggle, MaterialIcon{"folder_special", MaterialIcon::Style::outlined},
                QStringLiteral("settingsFolderArtFirst"));
    sources_ = addTile(SettingsTileType::tap, MaterialIcon{"list", MaterialIcon::Style::round},
                       QStringLiteral("settingsMusicSources"));
    // Has no idle check, so the sheet can be opened during a scan too.
    sources_->setOnTap([this] {
        startDetached(library::showMusicSourcesSheet(QPointer<QWidget>(this), &container_), "showing the music sources");
    });
    rescan_ =
        addTile(SettingsTileType::tap, icons::restartAltRounded, QStringLiteral("settingsRefreshLibrary"));
    rescan_->setOnTap([c, idle] {
        if (idle())
            startDetached(c->notifier(library::libraryProvider).scanMusic(), "rescanning the library");
    });
    clear_ = addTile(SettingsTileType::tap, MaterialIcon{"cleaning_services", MaterialIcon::Style::outlined},
                     QStringLiteral("settingsClearLibrary"));
    clear_->setOnTap([this] {
        startDetached(library::confirmAndClearMusicSources(QPointer<QWidget>(this), &container_),
                      "clearing the music sources");
    });
    alphabet_ = addTile(SettingsTileType::toggle, MaterialIcon{"sort_by_alpha", MaterialIcon::Style::round},
                        QStringLiteral("settingsAlphabetIndex"));
    // The new switch position is ignored: toggle() flips the value the notifier holds, and
    // refresh() then writes that value back into the row.
    alphabet_->setOnChanged([c](bool) { c->notifier(library::alphabetIndexVisibilityProvider).toggle(); });
    continueAcross_ = addTile(SettingsTileType::toggle, icons::skipNextRounded,
                              QStringLiteral("settingsContinueAcrossFolders"));
    continueAcross_->setOnChanged(
        [c](bool) { c->notifier(library::continueAcrossFoldersProvider).toggle(); });
    trackCount_ =
        addTile(SettingsTileType::info, icons::libraryMusicOutlined, QStringLiteral("settingsTrackCount"));

    // Each value that refresh() reads needs its provider followed here, or its row would go stale.
    // Several calls for one change do no harm, since refresh() only rewrites the rows from current
    // values.
    follow(select(library::libraryProvider, &scanningOf));
    follow(select(library::libraryProvider, &trackCountOf));
    follow(library::desktopMusicFoldersProvider);
    follow(library::desktopMusicFilesProvider);
    follow(folderArtProvider);
    follow(library::alphabetIndexVisibilityProvider);
    follow(library::continueAcrossFoldersProvider);
    refresh();
}

void SettingsLibrarySection::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    setTitle(t.settingsSectionLibrary());
    const library::LibraryState& library = container_.read(library::libraryProvider);
    const bool scanning = library.isScanning();

    addFolder_->setTitle(t.addMusicFolder());
    // One subtitle sums up folders and files together, which is why both providers are followed.
    addFolder_->setSubtitle(musicSourcesLabel(container_.read(library::desktopMusicFoldersProvider),
                                              container_.read(library::desktopMusicFilesProvider), t));
    addFiles_->setTitle(t.addFiles());
    addFiles_->setSubtitle(t.addFilesSubtitle());

    const bool folderArt = container_.read(folderArtProvider);
    folderArt_->setTitle(t.settingsFolderArtFirst());
    folderArt_->setSubtitle(hintOrOff(folderArt, t.settingsFolderArtFirstHint(), t));
    folderArt_->setValue(folderArt);
    // An empty handler locks the switch while its value stays visible. The scan flag is followed,
    // so the end of a scan brings refresh() back here to put the handler in again.
    if (scanning) {
        folderArt_->setOnChanged({});
    } else {
        ProviderContainer* c = &container_;
        // Unlike the two toggles further down the section, this hands the chosen position on, and
        // the work runs detached.
        folderArt_->setOnChanged([c](bool on) {
            startDetached(c->notifier(folderArtProvider).set(on), "switching folder covers first");
        });
    }

    sources_->setTitle(t.musicSources());
    sources_->setSubtitle(t.musicSourcesSubtitle());
    rescan_->setTitle(t.refreshLibrary());
    rescan_->setSubtitle(scanning ? t.scanning() : t.rescanSources());
    clear_->setTitle(t.clearLibrary());
    clear_->setSubtitle(t.clearLibrarySubtitle());

    const bool alphabet = container_.read(library::alphabetIndexVisibilityProvider);
    alphabet_->setTitle(t.alphabetIndexToggle());
    alphabet_->setSubtitle(onOrOff(alphabet, t));
    alphabet_->setValue(alphabet);
    const bool continueAcross = container_.read(library::continueAcrossFoldersProvider);
    continueAcross_->setTitle(t.continuePlaybackAcrossFolders());
    continueAcross_->setSubtitle(onOrOff(continueAcross, t));
    continueAcross_->setValue(continueAcross);
    trackCount_->setTitle(t.tracksInLibrary());
    // Plain digits without group separators: 12500 tracks read as "12500".
    trackCount_->setSubtitle(QString::number(library.tracks().size()));
}

}  // namespace torvelina
