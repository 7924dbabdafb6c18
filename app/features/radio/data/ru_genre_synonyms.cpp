/*
 * Loads the synonym map once, on the first lookup, and answers each query from memory; parsing and
 * lookup both lower-case the word so that they meet.
 */
#include "app/features/radio/data/ru_genre_synonyms.h"

#include "app/core/utils/json_value_readings.h"

#include <nlohmann/json.hpp>

namespace torvelina::radio {

RuGenreSynonyms::RuGenreSynonyms(AssetBundle& assets) : assets_(assets) {}

QHash<QString, QStringList> RuGenreSynonyms::parse(const QString& text) {
    const nlohmann::ordered_json json =
        nlohmann::ordered_json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return {};
    QHash<QString, QStringList> map;
    for (const auto& [key, value] : json.items()) {
        // One value that is not an array rejects the whole map, not just its entry.
        if (!value.is_array()) return {};
        QStringList synonyms;
        for (const auto& item : value) synonyms << jsonTextForm(item);
        map.insert(QString::fromStdString(key).toLower(), synonyms);
    }
    return map;
}

QCoro::Task<QStringList> RuGenreSynonyms::expand(QString query) {
    if (!map_) {
        const Result<QString> text = assets_.readText(QString::fromLatin1(kAssetPath));
        // A failed read is stored as an empty map too, so the file is not tried again.
        map_ = text ? parse(text.value()) : QHash<QString, QStringList>{};
    }
    co_return map_->value(query.trimmed().toLower());
}

}  // namespace torvelina::radio
