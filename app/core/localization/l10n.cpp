#include "app/core/localization/l10n.h"

#include "app/core/localization/qt_translations.h"

namespace {

torvelina::l10n::AppLocalizationsPtr& slot() {
    static torvelina::l10n::AppLocalizationsPtr table;
    return table;
}

// The language whose Qt translations are installed; empty until the first sync.
QString& qtLanguage() {
    static QString code;
    return code;
}

}  // namespace

torvelina::l10n::AppLocalizationsPtr L10n::currentTable() {
    auto& table = slot();
    if (!table) {
        auto russian = lookupAppLocalizations(u"ru");
        Q_ASSERT(russian.ok());
        table = russian.value();
    }
    return table;
}

const AppLocalizations& L10n::current() { return *currentTable(); }

void L10n::sync(torvelina::l10n::AppLocalizationsPtr table) {
    if (!table) return;
    slot() = std::move(table);
    // Qt's own dialogs and context menus follow the interface language.
    const QString code = languageCode();
    if (code != qtLanguage()) {
        qtLanguage() = code;
        installQtTranslations(code);
    }
}

QString L10n::languageCode() {
    const QString& name = current().localeName();
    const qsizetype cut = name.indexOf(QLatin1Char('_'));
    return cut < 0 ? name : name.left(cut);
}

bool L10n::usesDecimalComma() {
    const QString code = languageCode();
    return code != QLatin1String("en") && code != QLatin1String("zh");
}

void L10n::resetToStartupStateForTests() { slot().reset(); }
