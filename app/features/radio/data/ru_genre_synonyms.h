#pragma once
// Search synonyms of Russian genre words, from the shipped map ("джаз" also finds "jazz"). The map
// is read on the first lookup; a missing or malformed map leaves it empty for the run. UI thread
// only.

#include "app/core/assets/asset_bundle.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace torvelina::radio {

class RuGenreSynonyms {
public:
    static constexpr const char* kAssetPath = "assets/radio/ru_genre_map.json";

    explicit RuGenreSynonyms(AssetBundle& assets);

    // The synonyms of the trimmed, lower-cased query; empty when it has none.
    QCoro::Task<QStringList> expand(QString query);

    // The map of a synonym file's text; empty unless it is an object of arrays.
    static QHash<QString, QStringList> parse(const QString& text);

private:
    AssetBundle& assets_;
    std::optional<QHash<QString, QStringList>> map_;
};

}  // namespace torvelina::radio
