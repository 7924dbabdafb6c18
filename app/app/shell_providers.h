#pragma once
// The shell's notifiers, made once over the opened preferences and kept for the whole run:
// skin, language choice, the selected page and the tab history.

#include "app/core/localization/app_locale_controller.h"
#include "app/core/navigation/back_handlers.h"
#include "app/core/navigation/navigation_index.h"
#include "app/core/navigation/tab_history.h"
#include "app/core/skins/skin_notifier.h"
#include "app/core/storage/preferences_store.h"

#include <QObject>

#include <memory>

namespace torvelina {

class ShellProviders : public QObject {
    Q_OBJECT
public:
    explicit ShellProviders(std::shared_ptr<PreferencesStore> preferences, QObject* parent = nullptr);

    const std::shared_ptr<PreferencesStore>& preferences() const { return preferences_; }
    SkinNotifier& skin() { return skin_; }
    AppLocaleController& appLocale() { return appLocale_; }
    NavigationIndex& navigationIndex() { return navigationIndex_; }
    TabHistory& tabHistory() { return tabHistory_; }
    BackHandlers& backHandlers() { return BackHandlers::shared(); }

private:
    std::shared_ptr<PreferencesStore> preferences_;
    SkinNotifier skin_;
    AppLocaleController appLocale_;
    NavigationIndex navigationIndex_;
    TabHistory tabHistory_;
};

}  // namespace torvelina
