#pragma once
// PLAYBACK: crossfade, speed and sleep timer (each opens its sheet), the volume keys, the channel
// balance slider and the phase inversion of each channel.

#include "app/features/settings/presentation/pages/settings_page_section.h"

namespace torvelina {

class AudioSettingSlider;

class SettingsPlaybackSection : public SettingsPageSection {
    Q_OBJECT
public:
    SettingsPlaybackSection(ProviderContainer& container, SettingsPageServices services,
                            QWidget* parent = nullptr);

    void refresh() override;
    AudioSettingSlider* balance() const { return balance_; }

private:
    SettingsTile* crossfade_;
    SettingsTile* speed_;
    SettingsTile* sleepTimer_;
    AudioSettingSlider* balance_;
    SettingsTile* phaseLeft_;
    SettingsTile* phaseRight_;
};

}  // namespace torvelina
