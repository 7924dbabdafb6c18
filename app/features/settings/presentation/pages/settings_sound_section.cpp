/*
 * Builds the section with the two tiles that open the equaliser page and the hearing test page.
 * The constructor makes the tiles without titles, and refresh() fills in the texts, so the tiles
 * must exist before refresh() first runs.
 */
#include "app/features/settings/presentation/pages/settings_sound_section.h"

#include "app/features/settings/presentation/pages/hearing_test_page.h"
#include "app/features/smart_eq/presentation/pages/parametric_eq_page.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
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
    // A new page is made on each tap, so no page object is kept between visits.
    hearingTest_->setOnTap([this] { openPage(new audio_dna::HearingTestPage(container_)); });
    studio_->setOnTap([this] { openPage(new smart_eq::ParametricEqPage(container_)); });
    // Following the active smart-EQ document makes its surface's controller, which loads it and
    // migrates or seeds the stored documents on the first run.
    follow(smart_eq::activeEqPresetNameProvider);
    follow(smart_eq::activeEqEnabledProvider);
    // A virtual call inside a constructor reaches this class's own version, which is the one
    // wanted here.
    refresh();
}

// Fetches the localisation anew instead of keeping it, so repeated calls pick up the texts then in
// force.
void SettingsSoundSection::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    setTitle(t.settingsSectionSound());
    studio_->setTitle(t.settingsEqStudio());
    hearingTest_->setTitle(t.settingsHearingTest());
}

}  // namespace torvelina
