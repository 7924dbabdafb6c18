#pragma once
// The settings page of the desktop home. Its output section comes first; the loudness and
// default-player sections follow. Sections of other settings join here as they arrive.

#include "platform/state/provider_container.h"

#include <QScrollArea>

namespace torvelina {

class SettingsPage : public QScrollArea {
    Q_OBJECT
public:
    // `showBack`: a back button above the sections (the desktop home has none).
    SettingsPage(ProviderContainer& container, bool showBack, QWidget* parent = nullptr);
};

}  // namespace torvelina
