#pragma once
// Choosing the text table for a locale.

#include "app/l10n/app_localizations.h"
#include "platform/base/result.h"

#include <QStringView>

#include <memory>

namespace torvelina::l10n {

using AppLocalizationsPtr = std::shared_ptr<const AppLocalizations>;

// A new table for the locale's canonical language code, with that code as its locale name.
// Script and country are never consulted (zh-Hant-TW gets the "zh" table). Fails, naming
// the locale, for a language outside the 18.
Result<AppLocalizationsPtr> lookupAppLocalizations(QStringView locale);

// Whether the locale's canonical language code is one of the 18.
bool isSupportedAppLocale(QStringView locale);

}  // namespace torvelina::l10n

using torvelina::l10n::lookupAppLocalizations;
