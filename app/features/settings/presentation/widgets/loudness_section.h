#pragma once
// The settings section of loudness alignment: the switch with how far the library's measuring
// has come, a progress bar while it runs, what alignment does, and the correction the current
// track gets. Follows the alignment state and the engine's latest state.

#include "app/features/settings/presentation/widgets/settings_section.h"
#include "platform/state/provider_container.h"

#include <vector>

class QLabel;
class QProgressBar;

namespace torvelina {

class SettingsTile;

class LoudnessSection : public SettingsSection {
    Q_OBJECT
public:
    explicit LoudnessSection(ProviderContainer& container, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    ProviderContainer& container_;
    SettingsTile* toggle_;
    QProgressBar* progress_;
    QLabel* explanation_;
    QWidget* status_;
    QLabel* statusIcon_;
    QLabel* statusText_;
    QLabel* secondLine_;
    std::vector<Subscription> subscriptions_;
};

class DefaultPlayerSection : public SettingsSection {
    Q_OBJECT
public:
    explicit DefaultPlayerSection(ProviderContainer& container, QWidget* parent = nullptr);

    // How long the failure message stays.
    static constexpr std::chrono::milliseconds kFailureSnackDuration{8000};

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    SettingsTile* tile_;
};

}  // namespace torvelina
