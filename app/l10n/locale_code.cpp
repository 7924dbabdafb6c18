/*
 * Reduces locale texts to a language code through ICU, and formats them for messages without
 * parsing.
 */
#include "app/l10n/locale_code.h"

#include <unicode/locid.h>

namespace torvelina::l10n {
namespace {

// ICU's tag parser expects hyphens, so " en_GB " becomes "en-GB" first.
std::string languageTag(QStringView locale) {
    QString tag = locale.trimmed().toString();
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    return tag.toStdString();
}

}  // namespace

QString canonicalLanguageCode(QStringView locale) {
    const std::string tag = languageTag(locale);
    if (tag.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale parsed = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status)) return {};
    status = U_ZERO_ERROR;
    // This step replaces deprecated codes, so getLanguage must be read after it.
    parsed.canonicalize(status);
    if (U_FAILURE(status) || parsed.isBogus()) return {};
    return QString::fromLatin1(parsed.getLanguage()).toLower();
}

QString localeDisplayName(QStringView locale) {
    QString name = locale.trimmed().toString();
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return name;
}

}  // namespace torvelina::l10n
