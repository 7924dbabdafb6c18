/*
 * Decides which servers the directory client talks to. current() reads the environment, parses an
 * override if one is set, and falls back to the built-in hosts when nothing usable is left. An
 * override replaces the built-in mirrors entirely; the two are never mixed.
 */
#include "app/features/radio/data/radio_directory_mirrors.h"

#include "app/core/logging/log.h"

namespace torvelina::radio {

namespace {

const char* const kDirectoryHosts[] = {"de1.api.radio-browser.info", "fi1.api.radio-browser.info",
                                       "all.api.radio-browser.info"};

QUrl directoryBase(const char* scheme, const char* host) {
    QUrl url;
    url.setScheme(QString::fromLatin1(scheme));
    url.setHost(QString::fromLatin1(host));
    return url;
}

}  // namespace

RadioDirectoryMirrors RadioDirectoryMirrors::builtIn() {
    RadioDirectoryMirrors mirrors;
    for (const char* host : kDirectoryHosts) {
        mirrors.searchBases << directoryBase("https", host);
        mirrors.clickBases << directoryBase("http", host);
    }
    return mirrors;
}

// Unusable items are skipped without failing the rest. An item needs an explicit http or https
// scheme, so a plain host name is dropped.
RadioDirectoryMirrors RadioDirectoryMirrors::fromOverride(const QString& text) {
    RadioDirectoryMirrors mirrors;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QUrl base(item.trimmed(), QUrl::StrictMode);
        const QString scheme = base.scheme();
        if (!base.isValid() || base.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            continue;
        // Only scheme and authority are kept, so a port survives while a path or query is cut off;
        // the client sets its own paths.
        QUrl bare;
        bare.setScheme(scheme);
        bare.setAuthority(base.authority());
        mirrors.searchBases << bare;
        // Unlike the built-in mirrors, play reports use the scheme given in the override.
        mirrors.clickBases << bare;
    }
    return mirrors;
}

RadioDirectoryMirrors RadioDirectoryMirrors::current() {
    const QString text = qEnvironmentVariable(kOverrideVariable);
    if (text.isEmpty()) return builtIn();
    RadioDirectoryMirrors mirrors = fromOverride(text);
    // Testing one list is enough, because fromOverride() fills both together.
    if (mirrors.searchBases.isEmpty()) {
        Log::warning(QStringLiteral("Radio directory override names no usable mirror, the built-in ones serve: ") +
                     text);
        return builtIn();
    }
    Log::info(QStringLiteral("Radio directory mirrors are taken from ") + QString::fromLatin1(kOverrideVariable));
    return mirrors;
}

}  // namespace torvelina::radio
