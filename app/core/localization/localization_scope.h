#pragma once
// Hands one text table to every widget below it (the root view is one). Widgets read it with
// AppLocalizations::of(this) or AppL10nContext::l10n(this) and re-read their texts on
// QEvent::LanguageChange, which the scope sends to all of its descendants when the language
// changes.

#include "app/l10n/lookup_app_localizations.h"

#include <QWidget>

namespace torvelina {

class LocalizationScope : public QWidget {
    Q_OBJECT
public:
    explicit LocalizationScope(QWidget* parent = nullptr);

    // Null until a table is given.
    const l10n::AppLocalizationsPtr& table() const { return table_; }
    // Replaces the table; descendants hear of it when its language differs.
    void setTable(l10n::AppLocalizationsPtr table);

    static const LocalizationScope* nearest(const QWidget* context);

private:
    l10n::AppLocalizationsPtr table_;
};

}  // namespace torvelina

// The texts for code holding a widget of the interface.
namespace AppL10nContext {
const AppLocalizations& l10n(const QWidget* context);
}
