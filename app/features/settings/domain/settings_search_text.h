#pragma once
// How the settings search compares texts: both sides in Unicode lower case, independent of the
// language, with "ё" read as "е"; the query as typed (not trimmed).

#include <QString>

namespace torvelina {

QString settingsSearchFold(const QString& text);
// Whether a row with this title and subtitle shows for `query`: an empty text never matches.
bool settingsSearchMatches(const QString& title, const QString& subtitle, const QString& query);

}  // namespace torvelina
