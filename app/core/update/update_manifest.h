#pragma once
// The update manifest the update endpoint publishes: the newest version, its build number and
// the https page it is offered from (with an optional page for portable copies and their sizes).

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace torvelina {

struct UpdateManifest {
    QString version;
    std::int64_t build = 0;
    QUrl url;
    QString notes;
    std::int64_t sizeBytes = 0;
    std::optional<QUrl> portableUrl;
    std::int64_t portableSizeBytes = 0;

    // None unless the text is a JSON object with a version, a build above 0 and an https url with
    // a host. "build" and the sizes may be integers, numbers (cut toward zero) or texts of integers.
    static std::optional<UpdateManifest> tryParse(const QByteArray& text);
    // The download size in the user's language; empty below one byte. Under 100 MB one decimal.
    static QString sizeTextFor(std::int64_t bytes, const QLocale& locale);
};

}  // namespace torvelina
