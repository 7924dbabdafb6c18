/*
 * Appends single JSON values to the caller's byte array, leaving commas, colons and brackets to
 * the caller. The optional variants write null or hand over to the plain ones.
 */
#include "app/core/utils/json_text.h"

namespace torvelina::json_text {

void appendString(QByteArray& out, const QString& text) {
    static const char* hex = "0123456789abcdef";
    // Escaping can work byte by byte because all bytes of a multi-byte UTF-8 character are 0x80 or
    // above and never look like a quote, a backslash or a control character.
    const QByteArray utf8 = text.toUtf8();
    out.append('"');
    for (const char c : utf8) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out.append("\\\"", 2);
                break;
            case '\\':
                out.append("\\\\", 2);
                break;
            case '\n':
                out.append("\\n", 2);
                break;
            case '\r':
                out.append("\\r", 2);
                break;
            case '\t':
                out.append("\\t", 2);
                break;
            case '\b':
                out.append("\\b", 2);
                break;
            case '\f':
                out.append("\\f", 2);
                break;
            default:
                if (u < 0x20) {
                    const char escaped[6] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 0xF]};
                    out.append(escaped, 6);
                } else {
                    out.append(c);
                }
        }
    }
    out.append('"');
}

void appendInteger(QByteArray& out, std::int64_t value) {
    out.append(QByteArray::number(static_cast<qlonglong>(value)));
}

void appendOptionalString(QByteArray& out, const std::optional<QString>& text) {
    if (text) {
        appendString(out, *text);
    } else {
        out.append("null", 4);
    }
}

void appendOptionalInteger(QByteArray& out, const std::optional<std::int64_t>& value) {
    if (value) {
        appendInteger(out, *value);
    } else {
        out.append("null", 4);
    }
}

}  // namespace torvelina::json_text
