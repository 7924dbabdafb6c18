#pragma once
// LIBRARY: adding a music folder or files, the folder-cover choice, the sources, rescanning and
// clearing, the alphabet index, playing on into the next folder, and how many tracks there are.
// While a scan runs, adding and rescanning do nothing and the folder-cover switch is locked.

#include "app/features/settings/presentation/pages/settings_page_section.h"

namespace torvelina {

class SettingsLibrarySection : public SettingsPageSection {
    Q_OBJECT
public:
    SettingsLibrarySection(ProviderContainer& container, SettingsPageServices services,
                           QWidget* parent = nullptr);

    void refresh() override;

private:
    SettingsTile* addFolder_;
    SettingsTile* addFiles_;
    SettingsTile* folderArt_;
    SettingsTile* sources_;
    SettingsTile* rescan_;
    SettingsTile* clear_;
    SettingsTile* alphabet_;
    SettingsTile* continueAcross_;
    SettingsTile* trackCount_;
};

}  // namespace torvelina
