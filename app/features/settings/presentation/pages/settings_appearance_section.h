#pragma once
// LANGUAGE & APPEARANCE: the language page, the accent colour, the skin, the player screen's
// switches, driving mode, the page to open on, the shuffle mode and the ring around the buttons.

#include "app/features/settings/presentation/pages/settings_page_section.h"

namespace torvelina {

class SettingsAppearanceSection : public SettingsPageSection {
    Q_OBJECT
public:
    SettingsAppearanceSection(ProviderContainer& container, SettingsPageServices services,
                              QWidget* parent = nullptr);

    void refresh() override;
    // Pushes the language page onto the window's page stack.
    void openLanguages();

private:
    SettingsTile* language_;
    SettingsTile* accent_;
    SettingsTile* skin_;
    SettingsTile* driving_;
    SettingsTile* startup_;
    SettingsTile* shuffle_;
    SettingsTile* ring_;
};

}  // namespace torvelina
