/*
 * Gives settings sections their common machinery: adding rows, binding switch rows to yes/no
 * preferences, opening pages and rewriting texts on a language change. A switch added here is
 * remembered in a table, and a subclass has to call refreshSwitches() from its refresh() for the
 * row to get its title, hint and value.
 */
#include "app/features/settings/presentation/pages/settings_page_section.h"

#include "app/core/navigation/navigation_stack.h"
#include "app/features/settings/domain/settings_labels.h"

namespace torvelina {

SettingsPageSection::SettingsPageSection(ProviderContainer& container, SettingsPageServices services,
                                         QString key, const QString& title, QWidget* parent)
    : SettingsSection(container, std::move(key), title, parent),
      container_(container),
      services_(std::move(services)) {}

SettingsTile* SettingsPageSection::addTile(SettingsTileType type, MaterialIcon icon,
                                           const QString& objectName) {
    auto* tile = new SettingsTile(type, icon, this);
    tile->setObjectName(objectName);
    addRow(tile);
    return tile;
}

SettingsTile* SettingsPageSection::addSwitch(const NotifierProvider<PreferenceSwitchNotifier>& provider,
                                             MaterialIcon icon, const QString& objectName, Text title,
                                             Text hint) {
    SettingsTile* tile = addTile(SettingsTileType::toggle, icon, objectName);
    // Keeps the provider's address, here and in the table, so the provider must outlive the
    // section.
    tile->setOnChanged([this, p = &provider](bool) { container_.notifier(*p).toggle(); });
    switches_.push_back({tile, &provider, title, hint});
    follow(provider);
    return tile;
}

void SettingsPageSection::refreshSwitches(const AppLocalizations& texts) {
    for (const Switch& row : switches_) {
        const bool on = container_.read(*row.provider);
        // Title and hint are stored as member function pointers and called on the texts passed in,
        // so the same table serves any language.
        row.tile->setTitle((texts.*row.title)());
        row.tile->setSubtitle(hintOrOff(on, (texts.*row.hint)(), texts));
        row.tile->setValue(on);
    }
}

// Takes charge of the page in either case: without a navigation stack it is deleted at once, so
// callers must not use it afterwards.
void SettingsPageSection::openPage(QWidget* page) {
    NavigationStack* stack = NavigationStack::of(this);
    if (!stack) {
        delete page;
        return;
    }
    stack->push(SlideRoute{page, SlideDirection::right});
}

void SettingsPageSection::markPending(SettingsTile* tile) {
    tile->setOnTap({});
    tile->setOnChanged({});
    tile->setEnabled(false);
    tile->setToolTip(AppLocalizations::of(this).settingsComingLater());
    // Remembered so that event() can translate the tooltip; a row deleted meanwhile leaves a null
    // pointer, which is skipped there.
    pending_.append(tile);
}

bool SettingsPageSection::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        refresh();
        for (const QPointer<SettingsTile>& tile : pending_)
            if (tile) tile->setToolTip(AppLocalizations::of(this).settingsComingLater());
    }
    return SettingsSection::event(event);
}

}  // namespace torvelina
