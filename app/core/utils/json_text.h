#pragma once
// Writing JSON text by hand where a document is large and its key order is fixed (the scanner's
// caches): faster than building a DOM first, and the output is compact standard JSON.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::json_text {

// A JSON string: quotes, the escapes the standard requires, UTF-8 otherwise.
void appendString(QByteArray& out, const QString& text);
void appendInteger(QByteArray& out, std::int64_t value);
void appendOptionalString(QByteArray& out, const std::optional<QString>& text);  // null when absent
void appendOptionalInteger(QByteArray& out, const std::optional<std::int64_t>& value);

}  // namespace torvelina::json_text
