#include "app/core/utils/station_text.h"

#include "app/core/utils/strict_utf8.h"
#include "app/core/utils/windows_1251.h"

namespace torvelina {
namespace {

constexpr int kServiceReplyWindow = 200;

QString decodeWindows1251(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) continue;
        out.append(QChar(windows1251Char(b)));
    }
    return out;
}

QString withoutServiceReply(const QString& text) {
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
    return withoutServiceReply(decodeWindows1251(bytes).trimmed());
}

}  // namespace torvelina
