/*
 * Builds two settings sections out of tiles and wires each tile to what a tap does. Both
 * constructors work in the same order: create the tiles without texts, attach the tap handlers,
 * then call refresh(), which fills in the titles and subtitles from the current AppLocalizations.
 * Saving, restoring and leaving the player are coroutines handed to startDetached, so the tap does
 * not wait for them to finish. The update and guide rows exist only when the services name a
 * usable site, which is why refresh() tests those two pointers and no others.
 */
#include "app/features/settings/presentation/pages/settings_about_section.h"

#include "app/core/constants/app_build_settings.h"
#include "app/features/library/presentation/pages/about_page.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/settings/presentation/pages/settings_backup_flow.h"
#include "app/features/settings/presentation/widgets/update_row.h"
#include "app/features/radio/presentation/pages/radio_relay_page.h"
#include "app/l10n/app_localizations.h"
#include "platform/state/async_tasks.h"

#include <QVBoxLayout>

namespace torvelina {

// The base class takes the services by move, so the body must use the inherited services_ and not
// the parameter. The title is looked up through the parent because this widget does not exist yet
// when the base is constructed.
SettingsBackupSection::SettingsBackupSection(ProviderContainer& container, SettingsPageServices services,
                                             QWidget* parent)
    : SettingsPageSection(container, std::move(services), QStringLiteral("settingsSectionBackup"),
                          AppLocalizations::of(parent).settingsSectionBackup(), parent) {
    setObjectName(QStringLiteral("settingsBackupSection"));
    save_ = addTile(SettingsTileType::tap, MaterialIcon{"save_alt", MaterialIcon::Style::round},
                    QStringLiteral("settingsBackupSave"));
    restore_ = addTile(SettingsTileType::tap, MaterialIcon{"restore", MaterialIcon::Style::round},
                       QStringLiteral("settingsBackupRestore"));
    ProviderContainer* c = &container_;
    // The flow can outlast this handler and even the section, so it gets a QPointer, which turns
    // null once the widget is deleted, and its own copy of the services.
    save_->setOnTap([this, c] {
        startDetached(saveSettingsFile(QPointer<QWidget>(this), c, services_), "saving the settings file");
    });
    restore_->setOnTap([this, c] {
        startDetached(restoreSettingsFile(QPointer<QWidget>(this), c, services_), "restoring a settings file");
    });
    refresh();
}

// Sets the section title again too, so a call after a language change leaves none of the words
// chosen in the constructor behind.
void SettingsBackupSection::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    setTitle(t.settingsSectionBackup());
    save_->setTitle(t.backupSaveTitle());
    save_->setSubtitle(t.backupSaveSubtitle());
    restore_->setTitle(t.backupRestoreTitle());
    restore_->setSubtitle(t.backupRestoreSubtitle());
}

SettingsAboutSection::SettingsAboutSection(ProviderContainer& container, SettingsPageServices services,
                                           QWidget* parent)
    : SettingsPageSection(container, std::move(services), QStringLiteral("settingsSectionAbout"),
                          AppLocalizations::of(parent).settingsSectionAbout(), parent) {
    setObjectName(QStringLiteral("settingsAboutSection"));
    // Lets the exit handler capture the container alone and not the section; the container has to
    // outlive both.
    ProviderContainer* c = &container_;
    exit_ = addTile(SettingsTileType::tap, MaterialIcon{"power_settings_new", MaterialIcon::Style::round},
                    QStringLiteral("settingsExit"));
    exit_->setOnTap([c] {
        startDetached(c->notifier(playback::playerProvider).exitApplication(), "leaving the player");
    });
    // Not a plain row of the section: a search never shows it.
    version_ = new QWidget(this);
    version_->setObjectName(QStringLiteral("settingsVersion"));
    auto* holder = new QVBoxLayout(version_);
    // Without margins the tile fills its wrapper.
    holder->setContentsMargins(0, 0, 0, 0);
    versionTile_ = new SettingsTile(SettingsTileType::info, icons::infoOutlineRounded, version_);
    holder->addWidget(versionTile_);
    addRow(version_);
    // With no manifest address there is no row, and update_ keeps the null it starts with.
    if (const std::optional<QUrl> manifest = UpdateService::manifestUrlFor(services_.updateSite)) {
        SettingsTile* tile = addTile(SettingsTileType::tap, MaterialIcon{"system_update", MaterialIcon::Style::outlined},
                                     QStringLiteral("settingsUpdate"));
        // The tile is handed to the UpdateRow and not kept here, so its texts are refreshed only
        // through update_->refresh().
        update_ = new UpdateRow(tile, container_, services_, *manifest);
    }
    if (!services_.guideSite.isEmpty()) {
        guide_ = addTile(SettingsTileType::tap, MaterialIcon{"menu_book", MaterialIcon::Style::round},
                         QStringLiteral("settingsGuide"));
        // openGuide is a plain function that ends within the tap, so the bare pointer and a
        // reference to services_ are enough here.
        guide_->setOnTap([this] { openGuide(this, services_); });
    }
    about_ = addTile(SettingsTileType::tap, MaterialIcon{"auto_awesome", MaterialIcon::Style::round},
                     QStringLiteral("settingsAboutProject"));
    about_->setOnTap([this, c] {
        library::AboutPage::Options options;
        // The opener is made at the tap and travels to the page inside the options.
        options.relayPage = radio::radioRelayPageOpener(*c);
        openPage(new library::AboutPage(/*showBack=*/true, std::move(options)));
    });
    // Must stay last: refresh() uses exit_, versionTile_ and about_ without a test, and the header
    // gives them no starting value.
    refresh();
}

void SettingsAboutSection::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    setTitle(t.settingsSectionAbout());
    exit_->setTitle(t.settingsExitApp());
    exit_->setSubtitle(t.settingsExitAppHint());
    versionTile_->setTitle(t.version());
    versionTile_->setSubtitle(AppBuildSettings::version());
    if (update_) update_->refresh();
    if (guide_) {
        guide_->setTitle(t.howToUse());
        guide_->setSubtitle(t.howToUseSubtitle());
    }
    about_->setTitle(t.aboutProject());
    about_->setSubtitle(QString());
}

}  // namespace torvelina
