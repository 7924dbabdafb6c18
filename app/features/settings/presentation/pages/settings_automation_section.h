#pragma once
// AUTOMATION: the alarms, the volume schedule, and the switches for what happens when headphones,
// a DAC or a call come and go, and at start.

#include "app/features/settings/presentation/pages/settings_page_section.h"

namespace torvelina {

class SettingsAutomationSection : public SettingsPageSection {
    Q_OBJECT
public:
    SettingsAutomationSection(ProviderContainer& container, SettingsPageServices services,
                              QWidget* parent = nullptr);

    void refresh() override;

private:
    SettingsTile* alarms_;
    SettingsTile* volumeSchedule_;
};

}  // namespace torvelina
