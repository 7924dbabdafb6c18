#pragma once
// The holder of the text table in force, for code that has no screen at hand (notifiers,
// services, value formatting, the start-up error screen). It starts with the Russian table
// and follows the root view, which hands it the table of the chosen language on every build.
// UI thread only.

#include "app/l10n/lookup_app_localizations.h"

#include <QString>

class L10n {
public:
    L10n() = delete;

    // The table in force; the Russian table until the root view first synchronises. The
    // reference stays valid after a change of language (the holder keeps one table per
    // language it has held).
    static const AppLocalizations& current();
    static torvelina::l10n::AppLocalizationsPtr currentTable();

    // Makes the table of `table`'s language the table in force (the first one handed over for
    // a language is kept) and, when the language changed, installs Qt's own translations
    // for it. A null table is ignored.
    static void sync(torvelina::l10n::AppLocalizationsPtr table);

    // The current table's locale name up to its first "_".
    static QString languageCode();

    // False for English and Chinese, true for every other language.
    static bool usesDecimalComma();

    // Back to the state before the first read: the next read starts with Russian again.
    static void resetToStartupStateForTests();
};
