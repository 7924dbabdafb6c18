#pragma once
// Which settings sections are open, remembered in the preferences under "settings_section_open_"
// followed by the section's key (the key of its title text, so a change of language keeps it).
// Read once, when the first section asks; a stored value that is not a yes/no counts as absent
// (open) and the rest still load. One for the whole run, shared by every section.

#include "app/core/storage/optional_preferences.h"
#include "app/core/storage/preferences_store.h"
#include "platform/state/provider.h"

#include <QHash>
#include <QString>

#include <memory>

namespace torvelina {

class SectionsLayout {
public:
    explicit SectionsLayout(std::shared_ptr<PreferencesStore> preferences);

    static QString preferenceKey(const QString& sectionKey);

    // Open unless a closed state is remembered.
    bool isOpen(const QString& sectionKey) const;
    // Kept for the run at once; stored when there is a store (a failed write is ignored).
    void remember(const QString& sectionKey, bool open);

private:
    std::shared_ptr<PreferencesStore> preferences_;
    QHash<QString, bool> open_;
};

extern const Provider<std::shared_ptr<SectionsLayout>> sectionsLayoutProvider;

}  // namespace torvelina
