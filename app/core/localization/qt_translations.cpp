/*
 * Keeps at most one translator for Qt's own texts on the application. Each call removes the
 * previous one first, then loads and installs the file for the new language.
 */
#include "app/core/localization/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// The application owns the translator, and QPointer turns null if it is destroyed along with it.
QPointer<QTranslator>& installed() {
    static QPointer<QTranslator> translator;
    return translator;
}

}  // namespace

QString qtTranslationName(const QString& languageCode) {
    // Our Portuguese is Brazilian and our Chinese simplified.
    if (languageCode == QLatin1String("pt")) return QStringLiteral("qtbase_pt_BR");
    if (languageCode == QLatin1String("zh")) return QStringLiteral("qtbase_zh_CN");
    return QStringLiteral("qtbase_") + languageCode;
}

bool installQtTranslations(const QString& languageCode) {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    if (QTranslator* previous = installed()) {
        QCoreApplication::removeTranslator(previous);
        delete previous;
    }
    // Tested after the removal above, so a change to English drops the old translation and leaves
    // Qt's built-in texts.
    if (languageCode.isEmpty() || languageCode == QLatin1String("en")) return false;
    auto* translator = new QTranslator(app);
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Remembered in installed() only after both steps succeed; on failure the translator is
    // deleted and the slot stays null.
    if (!translator->load(qtTranslationName(languageCode), directory) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed() = translator;
    return true;
}
