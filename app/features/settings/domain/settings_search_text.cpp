/*
 * Folds texts to one comparable form and tests whether a row's title or subtitle contains the
 * folded query.
 */
#include "app/features/settings/domain/settings_search_text.h"

namespace torvelina {

QString settingsSearchFold(const QString& text) {
    QString folded = text.toLower();
    // Runs after lowering, so the capital letter is covered too.
    folded.replace(QChar(0x0451), QChar(0x0435));
    return folded;
}

bool settingsSearchMatches(const QString& title, const QString& subtitle, const QString& query) {
    const QString wanted = settingsSearchFold(query);
    const auto holds = [&wanted](const QString& text) {
        // An empty query is contained in any text, so it shows each row that has some text.
        return !text.isEmpty() && settingsSearchFold(text).contains(wanted);
    };
    return holds(title) || holds(subtitle);
}

}  // namespace torvelina
