#pragma once
// SOUND: the ways into the EQ studio and the hearing test, the desktop's only doors to them.

#include "app/features/settings/presentation/pages/settings_page_section.h"

namespace torvelina {

class SettingsSoundSection : public SettingsPageSection {
    Q_OBJECT
public:
    SettingsSoundSection(ProviderContainer& container, SettingsPageServices services,
                         QWidget* parent = nullptr);

    void refresh() override;

private:
    SettingsTile* studio_;
    SettingsTile* hearingTest_;
};

}  // namespace torvelina
