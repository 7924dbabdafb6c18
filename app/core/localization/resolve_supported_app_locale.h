#pragma once
// The locale-list resolution the root view gives the toolkit when the user follows the system.

#include <QString>
#include <QStringList>

#include <optional>

// The first supported locale whose canonical language code equals that of a preferred locale,
// trying the preferred locales in order; "en" when none matches or the list is absent.
QString resolveSupportedAppLocale(const std::optional<QStringList>& preferredLocales,
                                  const QStringList& supportedLocales);
