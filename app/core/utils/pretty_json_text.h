#pragma once
// JSON text in the one pretty form preset files use: two spaces per level, "key": value, empty
// containers as {} and [], shortest round-trip numbers (whole ones with ".0"), and strings
// escaping only what JSON requires (quote, backslash, control characters, lone UTF-16
// surrogates); everything else, non-ASCII included, is written as itself.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace torvelina::pretty_json {

QString quote(const QString& text);
// Throws std::invalid_argument for a value that is not finite.
QString number(double value);
// `entries` are keys with values already written for one level deeper than `level`.
QString object(const QList<QPair<QString, QString>>& entries, int level);
QString array(const QStringList& items, int level);
// Any parsed JSON value at `level`; integers stay integers. Throws std::invalid_argument, with a
// description of the value, for a number that is not finite.
QString value(const nlohmann::ordered_json& json, int level);

}  // namespace torvelina::pretty_json
