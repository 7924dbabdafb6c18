#pragma once
// The CLDR plural categories of a whole count for the interface's 18 languages.

#include <QStringView>

namespace torvelina::l10n {

enum class PluralCategory { Zero, One, Two, Few, Many, Other };

// The category of the whole number `count` (no visible fraction digits) under the rules of
// `localeName`. A name the rules do not know is tried by its language part ("pt_BR" as
// "pt"); an unknown language gives Other for every count. Negative counts take the
// category of their magnitude.
PluralCategory pluralCategory(QStringView localeName, qint64 count);

const char* pluralCategoryName(PluralCategory category);

}  // namespace torvelina::l10n
