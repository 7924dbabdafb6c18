#pragma once
// The English text table, for tests that compare what a user reads.

#include "app/l10n/lookup_app_localizations.h"

namespace torvelina::testing {

inline const AppLocalizations& englishTexts() {
    static const auto table = lookupAppLocalizations(u"en").value();
    return *table;
}

}  // namespace torvelina::testing
