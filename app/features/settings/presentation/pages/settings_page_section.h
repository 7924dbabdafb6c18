#pragma once
// A section of the settings screen: its rows show what the providers it follows hold, and are
// written anew whenever one of them publishes or the language changes. Rows whose screen is not
// part of this build yet show dimmed, with a tooltip that says so.

#include "app/core/storage/preference_switch_notifier.h"
#include "app/core/theme/material_icons.h"
#include "app/features/settings/presentation/pages/settings_flows.h"
#include "app/features/settings/presentation/widgets/settings_section.h"
#include "app/features/settings/presentation/widgets/settings_tile.h"
#include "app/l10n/app_localizations.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QList>
#include <QPointer>

#include <vector>

namespace torvelina {

class SettingsPageSection : public SettingsSection {
    Q_OBJECT
public:
    SettingsPageSection(ProviderContainer& container, SettingsPageServices services, QString key,
                        const QString& title, QWidget* parent);

    // Writes every row from the values in force.
    virtual void refresh() = 0;

protected:
    bool event(QEvent* event) override;

    // A new row at the end of the section.
    SettingsTile* addTile(SettingsTileType type, MaterialIcon icon, const QString& objectName);
    // Rewrites the rows whenever `provider` (or the part `select` picks of it) publishes.
    template <class P>
    void follow(const P& provider) {
        subscriptions_.push_back(container_.listen(provider, [this](const auto&) { refresh(); }));
    }
    // Slides `page` in over the settings; it goes back through its own back button.
    void openPage(QWidget* page);
    // A row whose screen comes with a later version: dimmed, inert, with a tooltip saying so.
    void markPending(SettingsTile* tile);

    // A switch row over a yes/no preference: its title, and its hint while on or "Off" while off.
    using Text = QString (AppLocalizations::*)() const;
    SettingsTile* addSwitch(const NotifierProvider<PreferenceSwitchNotifier>& provider, MaterialIcon icon,
                            const QString& objectName, Text title, Text hint);
    void refreshSwitches(const AppLocalizations& texts);

    ProviderContainer& container_;
    SettingsPageServices services_;

private:
    struct Switch {
        SettingsTile* tile;
        const NotifierProvider<PreferenceSwitchNotifier>* provider;
        Text title;
        Text hint;
    };

    std::vector<Subscription> subscriptions_;
    std::vector<Switch> switches_;
    QList<QPointer<SettingsTile>> pending_;
};

}  // namespace torvelina
