/*
 * Turns raw title bytes into trimmed text, trying strict UTF-8 before Windows-1251, and empties a
 * result that looks like a service's JSON reply.
 */
#include "app/core/utils/station_text.h"

#include "app/core/utils/cp1251.h"
#include "app/core/utils/strict_utf8.h"

namespace torvelina {
namespace {

constexpr int kServiceReplyWindow = 200;

QString withoutServiceReply(const QString& text) {
    // A leading brace alone does not condemn a title; one of the quoted keys must also occur
    // within the first 200 characters.
    if (!text.startsWith(QLatin1Char('{'))) return text;
    const QString head = text.left(kServiceReplyWindow);
    for (const char* key : {"\"status\"", "\"errorCode\"", "\"result\""}) {
        if (head.contains(QLatin1String(key))) return {};
    }
    return text;
}

}  // namespace

QString decodeStationText(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    if (auto utf8 = decodeStrictUtf8(bytes.constData(), std::size_t(bytes.size()))) {
        return withoutServiceReply(utf8->trimmed());
    }
    // Stations pad their titles with NUL bytes.
    return withoutServiceReply(decodeCp1251(bytes).remove(QChar(u'\0')).trimmed());
}

}  // namespace torvelina
