#include "app/core/localization/l10n.h"

#include "app/core/localization/qt_translations.h"

#include <map>

namespace {

struct Holder {
    // One table per language ever in force: tables are immutable and tiny, and keeping them
    // lets a reference from current() outlive a change of language (at most 18 entries).
    std::map<QString, torvelina::l10n::AppLocalizationsPtr> byLanguage;
    torvelina::l10n::AppLocalizationsPtr current;
    // The language whose Qt translations are installed; empty until the first sync.
    QString qtLanguage;
};

Holder& holder() {
    static Holder instance;
    return instance;
}

void makeCurrent(torvelina::l10n::AppLocalizationsPtr table) {
    auto& h = holder();
    auto [entry, inserted] = h.byLanguage.try_emplace(table->localeName(), std::move(table));
    (void)inserted;
    h.current = entry->second;
}

}  // namespace

torvelina::l10n::AppLocalizationsPtr L10n::currentTable() {
    if (!holder().current) {
        auto russian = lookupAppLocalizations(u"ru");
        Q_ASSERT(russian.ok());
        makeCurrent(russian.value());
    }
    return holder().current;
}

const AppLocalizations& L10n::current() { return *currentTable(); }

void L10n::sync(torvelina::l10n::AppLocalizationsPtr table) {
    if (!table) return;
    makeCurrent(std::move(table));
    // Qt's own dialogs and context menus follow the interface language.
    const QString code = languageCode();
    if (code != holder().qtLanguage) {
        holder().qtLanguage = code;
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

void L10n::resetToStartupStateForTests() {
    holder().current.reset();
    holder().byLanguage.clear();
}
