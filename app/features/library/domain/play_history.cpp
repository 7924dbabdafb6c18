#include "app/features/library/domain/play_history.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace torvelina::library {
namespace {

using Json = nlohmann::ordered_json;

// Thrown by the readers below for a member that is present but of the wrong kind.
struct NotStoredForm {};

QString historyTextMember(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) throw NotStoredForm{};
    return QString::fromStdString(it->get<std::string>());
}

std::int64_t historyTimeMember(const Json& object) {
    const auto it = object.find("at");
    if (it == object.end() || it->is_null()) return 0;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(INT64_MAX)) return INT64_MAX;
        return it->get<std::int64_t>();
    }
    if (!it->is_number_float()) throw NotStoredForm{};
    const double value = std::trunc(it->get<double>());
    // A time beyond the integer range is held at its end rather than wrapped.
    if (value >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(value);
}

}  // namespace

QList<HistoryEntry> dobavitVIstoriyu(const QList<HistoryEntry>& history, const HistoryEntry& entry) {
    QList<HistoryEntry> next{entry};
    for (const HistoryEntry& old : history) {
        if (next.size() >= kPlayHistoryLimit) break;
        if (old.id != entry.id) next.append(old);
    }
    return next;
}

QList<HistoryEntry> historyFromJson(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return {};
    const Json document = Json::parse(text->toStdString(), nullptr, false);
    if (document.is_discarded() || !document.is_array()) return {};
    QList<HistoryEntry> history;
    try {
        for (const Json& element : document) {
            if (!element.is_object()) continue;
            const auto id = element.find("id");
            if (id == element.end() || !id->is_string() || id->get<std::string>().empty()) continue;
            HistoryEntry entry;
            entry.id = QString::fromStdString(id->get<std::string>());
            entry.title = historyTextMember(element, "title");
            entry.artist = historyTextMember(element, "artist");
            entry.path = historyTextMember(element, "path");
            entry.at = historyTimeMember(element);
            history.append(std::move(entry));
        }
    } catch (const NotStoredForm&) {
        return {};
    }
    if (history.size() > kPlayHistoryLimit) history.resize(kPlayHistoryLimit);
    return history;
}

QString historyToJson(const QList<HistoryEntry>& history) {
    Json array = Json::array();
    for (const HistoryEntry& e : history) {
        Json object = Json::object();
        object["id"] = e.id.toStdString();
        object["title"] = e.title.toStdString();
        object["artist"] = e.artist.toStdString();
        object["path"] = e.path.toStdString();
        object["at"] = e.at;
        array.push_back(std::move(object));
    }
    return QString::fromStdString(array.dump());
}

}  // namespace torvelina::library
