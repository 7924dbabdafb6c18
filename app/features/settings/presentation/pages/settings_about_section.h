#pragma once
// BACKUP & TRANSFER and ABOUT: saving and restoring the settings file; leaving the player, the
// version, the update check (when the build names its site), the guide (when the build names its
// site) and the about page.

#include "app/features/settings/presentation/pages/settings_page_section.h"

namespace torvelina {

class UpdateRow;

class SettingsBackupSection : public SettingsPageSection {
    Q_OBJECT
public:
    SettingsBackupSection(ProviderContainer& container, SettingsPageServices services,
                          QWidget* parent = nullptr);

    void refresh() override;

private:
    SettingsTile* save_;
    SettingsTile* restore_;
};

class SettingsAboutSection : public SettingsPageSection {
    Q_OBJECT
public:
    SettingsAboutSection(ProviderContainer& container, SettingsPageServices services,
                         QWidget* parent = nullptr);

    void refresh() override;

private:
    SettingsTile* exit_;
    QWidget* version_;
    SettingsTile* versionTile_;
    SettingsTile* guide_ = nullptr;
    UpdateRow* update_ = nullptr;
    SettingsTile* about_;
};

}  // namespace torvelina
