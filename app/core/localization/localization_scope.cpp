/*
 * Stores a text table at a point in the widget tree and finds it again from any widget below by
 * walking up the parents. Where no scope with a table is found, the lookup falls back to the table
 * held by L10n.
 */
#include "app/core/localization/localization_scope.h"

#include "app/core/localization/l10n.h"
#include "app/core/skins/skin_scope.h"

namespace torvelina {

LocalizationScope::LocalizationScope(QWidget* parent) : QWidget(parent) {}

void LocalizationScope::setTable(l10n::AppLocalizationsPtr table) {
    if (!table) return;
    // Tables are compared by locale name. A new table of the same language is still stored, but
    // nobody is notified.
    const bool changed = !table_ || table_->localeName() != table->localeName();
    table_ = std::move(table);
    // Sent after the table is stored, so that handlers re-reading their texts find the new one.
    if (changed) broadcastToDescendants(this, QEvent::LanguageChange);
}

const LocalizationScope* LocalizationScope::nearest(const QWidget* context) {
    // Begins with the context itself. A scope still without a table is passed over in favour of
    // one further out.
    for (const QWidget* w = context; w; w = w->parentWidget())
        if (const auto* scope = qobject_cast<const LocalizationScope*>(w))
            if (scope->table_) return scope;
    return nullptr;
}

}  // namespace torvelina

const AppLocalizations& AppLocalizations::of(const QWidget* context) {
    if (const auto* scope = torvelina::LocalizationScope::nearest(context)) return *scope->table();
    return L10n::current();
}

const AppLocalizations& AppL10nContext::l10n(const QWidget* context) { return AppLocalizations::of(context); }
