/*
 * Builds JSON text from the inside out: value() turns each child into finished text one level
 * deeper, then array() or object() joins those texts with line breaks and indentation. Strings and
 * keys pass through quote(), floating-point numbers through number(). The nesting level travels
 * down as a parameter and no state is kept between calls, so a nested text has to be written for
 * the level at which it is inserted.
 */
#include "app/core/utils/pretty_json_text.h"

#include "app/core/utils/number_text.h"

#include <cmath>
#include <stdexcept>

namespace torvelina::pretty_json {

namespace {

QString indent(int level) { return QString(2 * level, QLatin1Char(' ')); }

QString unicodeEscape(char16_t unit) { return QStringLiteral("\\u%1").arg(unit, 4, 16, QLatin1Char('0')); }

}  // namespace

QString quote(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    // Works on UTF-16 units. A continue inside the switch goes on to the next unit, so the tests
    // below see just those without a short escape.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
            case u'"':
                out += QStringLiteral("\\\"");
                continue;
            case u'\\':
                out += QStringLiteral("\\\\");
                continue;
            case u'\b':
                out += QStringLiteral("\\b");
                continue;
            case u'\t':
                out += QStringLiteral("\\t");
                continue;
            case u'\n':
                out += QStringLiteral("\\n");
                continue;
            case u'\f':
                out += QStringLiteral("\\f");
                continue;
            case u'\r':
                out += QStringLiteral("\\r");
                continue;
            default:
                break;
        }
        // JSON forbids raw characters below U+0020 inside a string; those without a short form get
        // the four-digit escape.
        if (c < 0x20) {
            out += unicodeEscape(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            // Steps past the low half as well, so the pair is copied whole and the loop doesn't
            // meet that half again as a lone one.
            out += text[++i];
        } else if (QChar::isSurrogate(c)) {
            out += unicodeEscape(c);  // a lone half of a pair
        } else {
            out += text[i];
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString number(double value) {
    // JSON has no form for infinity or NaN; their text becomes the exception's message.
    if (!std::isfinite(value)) throw std::invalid_argument(shortestNumberText(value).toStdString());
    return shortestNumberText(value);
}

// Keys arrive raw and are quoted here, while values are inserted as they stand, so a string value
// must already have gone through quote(). Just the first line of a value is placed here; its
// further lines keep the indentation they were written with. At level 0 a key stands after two
// spaces and the closing brace after none.
QString object(const QList<QPair<QString, QString>>& entries, int level) {
    if (entries.isEmpty()) return QStringLiteral("{}");
    QString out = QStringLiteral("{\n");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        out += indent(level + 1) + quote(entries[i].first) + QStringLiteral(": ") + entries[i].second;
        out += i + 1 < entries.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
    }
    return out + indent(level) + QLatin1Char('}');
}

QString array(const QStringList& items, int level) {
    if (items.isEmpty()) return QStringLiteral("[]");
    QString out = QStringLiteral("[\n");
    for (qsizetype i = 0; i < items.size(); ++i) {
        out += indent(level + 1) + items[i];
        out += i + 1 < items.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
    }
    return out + indent(level) + QLatin1Char(']');
}

QString value(const nlohmann::ordered_json& json, int level) {
    using Type = nlohmann::ordered_json::value_t;
    switch (json.type()) {
        case Type::null:
            return QStringLiteral("null");
        case Type::boolean:
            return json.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        // Both integer types bypass number(): through a double, values above 2^53 could lose
        // digits and whole ones would gain ".0".
        case Type::number_integer:
            return QString::number(json.get<std::int64_t>());
        case Type::number_unsigned:
            return QString::number(json.get<std::uint64_t>());
        case Type::number_float:
            return number(json.get<double>());
        case Type::string:
            return quote(QString::fromStdString(json.get<std::string>()));
        case Type::array: {
            QStringList items;
            for (const auto& item : json) items.append(value(item, level + 1));
            return array(items, level);
        }
        case Type::object: {
            QList<QPair<QString, QString>> entries;
            // ordered_json iterates in insertion order, so keys keep the order in which they were
            // read or added.
            for (auto it = json.begin(); it != json.end(); ++it)
                entries.append({QString::fromStdString(it.key()), value(it.value(), level + 1)});
            return object(entries, level);
        }
        // Binary and discarded values have no JSON text.
        default:
            throw std::invalid_argument("a value of type " + std::string(json.type_name()));
    }
}

}  // namespace torvelina::pretty_json
