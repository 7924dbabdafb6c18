#pragma once
// Qt's own controls (standard dialog buttons, file dialogs, context menus) in the language of
// the interface, from the translations Qt ships for it.

#include <QString>

// Replaces the Qt translations installed on the application by those of `languageCode`.
// Returns false, leaving Qt's built-in English, when no translation is installed for it.
// Needs a QCoreApplication; UI thread only.
bool installQtTranslations(const QString& languageCode);

// The file name stem of Qt's base translation for a language code ("qtbase_pt_BR" for "pt").
QString qtTranslationName(const QString& languageCode);
