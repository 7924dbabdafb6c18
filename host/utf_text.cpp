/*
 * Converts text between UTF-16 and UTF-8 and decides what becomes of malformed input. Towards
 * UTF-8 the caller chooses between refusing the whole text and repairing it; towards UTF-16 bad
 * bytes are refused.
 */
#include "host/utf_text.h"

#include "platform/base/utf8.h"

namespace host {
namespace {

bool hasUnpairedSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) return true;
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string utf8Strict(const QString& text) {
    // An empty text gives the same "" as a refused one.
    if (hasUnpairedSurrogate(text)) return {};
    return text.toStdString();
}

std::string utf8Lenient(const QString& text) {
    QString cleaned;
    cleaned.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // For the units D83D DE00 DC00, the first two are copied as a pair and the lone DC00
        // becomes FFFD.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cleaned.append(c);
            cleaned.append(text.at(++i));
        } else if (c.isSurrogate()) {
            cleaned.append(QChar(QChar::ReplacementCharacter));
        } else {
            cleaned.append(c);
        }
    }
    return cleaned.toStdString();
}

std::optional<QString> fromUtf8Strict(std::string_view bytes) {
    // Checked first because fromUtf8 replaces bad bytes silently instead of failing.
    if (!torvelina::isValidUtf8(bytes)) return std::nullopt;
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace host
