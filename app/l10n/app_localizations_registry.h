#pragma once
// Which languages have a table of their own; the definitions are generated from the tables
// the build finds under app/l10n/.

#include "app/l10n/app_localizations.h"

#include <QStringList>

#include <memory>

namespace torvelina::l10n {

// A new table of the language `code` ("en", "ru" ...), or null when it has none yet.
std::unique_ptr<AppLocalizations> makeOwnTable(const QString& code);

QStringList languagesWithOwnTable();

}  // namespace torvelina::l10n
