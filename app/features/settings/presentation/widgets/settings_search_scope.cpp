/*
 * Stores the search text and lets widgets below fetch it by climbing their parents. The new text
 * is stored before the broadcast, so a descendant that calls queryOf() while handling the event
 * reads the new one.
 */
#include "app/features/settings/presentation/widgets/settings_search_scope.h"

#include "app/core/skins/skin_scope.h"

namespace torvelina {

SettingsSearchScope::SettingsSearchScope(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsSearchScope"));
}

void SettingsSearchScope::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    broadcastToDescendants(this, changedEventType());
}

QString SettingsSearchScope::queryOf(const QWidget* context) {
    for (const QWidget* w = context; w; w = w->parentWidget())
        if (const auto* scope = qobject_cast<const SettingsSearchScope*>(w)) return scope->query_;
    return {};
}

QEvent::Type SettingsSearchScope::changedEventType() {
    // Registered on the first call; later calls return the same type.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

}  // namespace torvelina
