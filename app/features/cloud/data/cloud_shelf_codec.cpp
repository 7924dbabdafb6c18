/*
 * Turns the shelf's list of links into JSON text and back. Reading is lenient: each element is
 * checked by itself, so a bad one is skipped while its neighbours survive, and text that is no
 * array at all is handed back whole for the caller to keep. Writing trusts the order of the list
 * it gets and cuts from the end, so callers put the entries that matter most first.
 */
#include "app/features/cloud/data/cloud_shelf_codec.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace torvelina::cloud {

namespace {

std::optional<CloudShelfEntry> shelfEntryFromJson(const nlohmann::json& item) {
    if (!item.is_object()) return std::nullopt;
    const auto url = item.find("url");
    if (url == item.end() || !url->is_string()) return std::nullopt;
    const QString storedUrl = QString::fromStdString(url->get<std::string>());
    CloudShelfEntry entry;
    entry.url = storedUrl.trimmed();
    // A link of nothing but spaces counts as no link, and the element is dropped.
    if (entry.url.isEmpty()) return std::nullopt;
    const auto name = item.find("name");
    const QString storedName = name != item.end() && name->is_string() ? QString::fromStdString(name->get<std::string>()) : QString();
    // A nameless entry shows its link exactly as stored.
    entry.name = storedName.trimmed().isEmpty() ? storedUrl : storedName.trimmed();
    const auto added = item.find("addedAtMs");
    if (added != item.end() && added->is_number_integer()) entry.addedAtMs = added->get<std::int64_t>();
    const auto count = item.find("lastSongCount");
    // A negative count reads as 0, so -3 becomes 0; a fraction or a string leaves the field's
    // default.
    if (count != item.end() && count->is_number_integer()) entry.lastSongCount = std::max<std::int64_t>(0, count->get<std::int64_t>());
    return entry;
}

}  // namespace

CloudShelfRead CloudShelfCodec::decode(const QString& text) {
    CloudShelfRead read;
    if (text.isEmpty()) return read;
    // With exceptions off, malformed text gives a discarded value, which is not an array and so
    // lands in the damaged branch below.
    const nlohmann::json list = nlohmann::json::parse(text.toStdString(), nullptr, false);
    if (!list.is_array()) {
        read.damaged = text;
        return read;
    }
    for (const nlohmann::json& item : list)
        if (auto entry = shelfEntryFromJson(item)) read.entries.append(std::move(*entry));
    // Stable, so entries with equal times keep their stored order from one read to the next.
    std::stable_sort(read.entries.begin(), read.entries.end(),
                     [](const CloudShelfEntry& a, const CloudShelfEntry& b) { return a.addedAtMs > b.addedAtMs; });
    return read;
}

QString CloudShelfCodec::encode(const QList<CloudShelfEntry>& entries) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Of 1001 entries the one at index 1000 is left out.
    for (qsizetype i = 0; i < std::min(entries.size(), kMaxEntries); ++i) {
        const CloudShelfEntry& entry = entries[i];
        list.push_back(nlohmann::ordered_json{{"name", entry.name.toStdString()},
                                              {"url", entry.url.toStdString()},
                                              {"addedAtMs", entry.addedAtMs},
                                              {"lastSongCount", entry.lastSongCount}});
    }
    return QString::fromStdString(list.dump());
}

}  // namespace torvelina::cloud
