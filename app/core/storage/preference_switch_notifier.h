#pragma once
// A yes/no preference held by a notifier: its stored value, or the default when absent; a toggle
// publishes the flipped value first and then writes it. Without a store (start-up handed none
// over) the default applies and nothing is written. A failed write is logged; the published value
// stays for the rest of the run.

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preferences_store.h"
#include "platform/state/notifier.h"

#include <QString>

#include <memory>

namespace torvelina {

class PreferenceSwitchNotifier : public Notifier<bool> {
public:
    PreferenceSwitchNotifier(std::shared_ptr<PreferencesStore> preferences, const PreferenceKey& key,
                             bool whenAbsent);
    void toggle();

    const QString& key() const { return key_; }

private:
    std::shared_ptr<PreferencesStore> preferences_;
    QString key_;
};

}  // namespace torvelina
