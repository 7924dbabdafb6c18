#include "app/features/settings/presentation/pages/settings_sound_section.h"

#include "app/l10n/app_localizations.h"

namespace torvelina {

SettingsSoundSection::SettingsSoundSection(ProviderContainer& container, SettingsPageServices services,
                                           QWidget* parent)
    : SettingsPageSection(container, std::move(services), QStringLiteral("settingsSectionSound"),
                          AppLocalizations::of(parent).settingsSectionSound(), parent) {
    setObjectName(QStringLiteral("settingsSoundSection"));
    studio_ = addTile(SettingsTileType::tap, icons::equalizerRounded, QStringLiteral("settingsEqStudio"));
    hearingTest_ = addTile(SettingsTileType::tap, MaterialIcon{"hearing", MaterialIcon::Style::round},
                           QStringLiteral("settingsHearingTest"));
    // The studio and the hearing test arrive with their own pages.
    markPending(studio_);
    markPending(hearingTest_);
    refresh();
}

void SettingsSoundSection::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    setTitle(t.settingsSectionSound());
    studio_->setTitle(t.settingsEqStudio());
    hearingTest_->setTitle(t.settingsHearingTest());
}

}  // namespace torvelina
