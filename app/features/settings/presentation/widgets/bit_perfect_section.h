#pragma once
// The settings section of the output: the bit-perfect switch, the output device with its
// picker, a note that a new device is taken at the next song, and a line that says what the
// output does right now. Follows the output choice, the engine's latest state and whether the
// player plays.

#include "app/features/output/presentation/providers/bit_perfect_notifier.h"
#include "app/features/settings/presentation/widgets/settings_section.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QPointer>

#include <vector>

class QLabel;

namespace torvelina {

class SettingsTile;

class BitPerfectSection : public SettingsSection {
    Q_OBJECT
public:
    explicit BitPerfectSection(ProviderContainer& container, QWidget* parent = nullptr);

    // Lists the devices anew, then opens the picker over a snapshot of the choice.
    QCoro::Task<> showDevicePicker();

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    ProviderContainer& container_;
    SettingsTile* enabledTile_;
    SettingsTile* deviceTile_;
    QLabel* note_;
    QLabel* statusIcon_;
    QLabel* statusText_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvelina
