#pragma once
// Locale texts ("en_GB", "zh-Hant-TW", "mo") reduced to the canonical language code.

#include <QString>
#include <QStringView>

namespace torvelina::l10n {

// The canonical language code of a locale text, "_" or "-" separated: deprecated codes are
// replaced ("mo" by "ro", "iw" by "he", "in" by "id", "ji" by "yi", "jw" by "jv"), script
// and country are dropped. An empty or unreadable text gives an empty code.
QString canonicalLanguageCode(QStringView locale);

// The locale's text form with "_" between its parts ("zh_Hant_TW"), for messages.
QString localeDisplayName(QStringView locale);

}  // namespace torvelina::l10n
