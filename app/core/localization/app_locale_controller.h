#pragma once
// The chosen interface language, read from the preferences once and stored on every change.
// A change is published before it is written, so the interface switches at once even when
// the write is slow or fails (the old value then stays stored for the next start).

#include "app/core/localization/app_locale_preference.h"
#include "app/core/storage/preferences_store.h"

#include <QObject>

#include <memory>

namespace torvelina {

class AppLocaleController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kPreferenceKey = "app_locale_preference_v1";

    explicit AppLocaleController(std::shared_ptr<PreferencesStore> preferences, QObject* parent = nullptr);

    AppLocalePreference state() const { return state_; }
    // Nothing when the choice is the current one; returns whether the stored value was written.
    bool setPreference(AppLocalePreference choice);

signals:
    void stateChanged(torvelina::AppLocalePreference choice);

private:
    std::shared_ptr<PreferencesStore> preferences_;
    AppLocalePreference state_;
};

}  // namespace torvelina
