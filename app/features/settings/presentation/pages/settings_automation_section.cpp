/*
 * Fills the automation section with two tiles that open something, the alarm page and the volume
 * schedule sheet, and six switches tied to providers. The constructor creates them and then calls
 * refresh() for the words. The section reads no provider itself: the switches are left to the base
 * class through addSwitch and refreshSwitches.
 */
#include "app/features/settings/presentation/pages/settings_automation_section.h"

#include "app/features/alarm/presentation/pages/alarm_page.h"
#include "app/features/settings/presentation/pages/settings_sheets.h"
#include "app/features/settings/presentation/providers/settings_switch_providers.h"
#include "app/l10n/app_localizations.h"

namespace torvelina {

namespace {

// Shared by the two DAC switches, so that they carry the same sign.
constexpr MaterialIcon kUsbIcon{"usb", MaterialIcon::Style::round};

}  // namespace

SettingsAutomationSection::SettingsAutomationSection(ProviderContainer& container,
                                                     SettingsPageServices services, QWidget* parent)
    : SettingsPageSection(container, std::move(services), QStringLiteral("settingsSectionAutomation"),
                          AppLocalizations::of(parent).settingsSectionAutomation(), parent) {
    setObjectName(QStringLiteral("settingsAutomationSection"));
    alarms_ = addTile(SettingsTileType::tap, icons::alarmRounded, QStringLiteral("settingsAlarms"));
    // A new page is made for each tap. It is asked to show its back button because here it is
    // opened from the settings and needs a way back.
    alarms_->setOnTap([this] { openPage(new alarm::AlarmPage(container_, /*showBackButton=*/true)); });
    volumeSchedule_ =
        addTile(SettingsTileType::tap, icons::scheduleRounded, QStringLiteral("settingsVolumeSchedule"));
    // Called directly and not through startDetached, with the section itself as the widget.
    volumeSchedule_->setOnTap([this] { showVolumeScheduleSheet(this, &container_); });

    // Each switch names its provider, icon, key and two text methods in one call. Passing the
    // methods and not their results leaves the words to be looked up at each refresh.
    addSwitch(playWhenHeadphonesProvider, MaterialIcon{"headset", MaterialIcon::Style::round},
              QStringLiteral("settingsPlayWhenHeadphones"), &AppLocalizations::playWhenHeadphonesAppear,
              &AppLocalizations::playWhenHeadphonesAppearHint);
    addSwitch(autoDirectOnDacProvider, kUsbIcon, QStringLiteral("settingsAutoDirectOnDac"),
              &AppLocalizations::autoDirectOnDac, &AppLocalizations::autoDirectOnDacHint);
    addSwitch(ignoreHeadsetPlayProvider, MaterialIcon{"block", MaterialIcon::Style::round},
              QStringLiteral("settingsIgnoreHeadsetPlay"), &AppLocalizations::ignoreHeadsetPlay,
              &AppLocalizations::ignoreHeadsetPlayHint);
    addSwitch(resumeAfterCallProvider, MaterialIcon{"phone_in_talk", MaterialIcon::Style::round},
              QStringLiteral("settingsResumeAfterCall"), &AppLocalizations::resumeAfterCall,
              &AppLocalizations::resumeAfterCallHint);
    addSwitch(playWhenDacProvider, kUsbIcon, QStringLiteral("settingsPlayWhenDac"),
              &AppLocalizations::playWhenDacAppears, &AppLocalizations::playWhenDacAppearsHint);
    addSwitch(playOnLaunchProvider, icons::playCircleOutlineRounded, QStringLiteral("settingsPlayOnLaunch"),
              &AppLocalizations::playOnLaunch, &AppLocalizations::playOnLaunchHint);
    // Comes after both tiles exist, since refresh() uses them without a test.
    refresh();
}

// Sets the words of the title and the two tiles, then has the base class do the switches with the
// same AppLocalizations.
void SettingsAutomationSection::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    setTitle(t.settingsSectionAutomation());
    alarms_->setTitle(t.alarms());
    alarms_->setSubtitle(t.alarmsSubtitle());
    volumeSchedule_->setTitle(t.volumeScheduleTitle());
    volumeSchedule_->setSubtitle(t.volumeScheduleSubtitleShort());
    refreshSwitches(t);
}

}  // namespace torvelina
