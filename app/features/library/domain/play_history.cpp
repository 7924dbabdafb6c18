/*
 * Keeps a bounded list of played tracks and converts it to and from JSON text. Reading goes
 * through helpers that return a Result, so an unusable member deep in the array ends the whole
 * read, and `historyFromJson` turns that failure into an empty list. Writing uses the same member
 * names, so a change to one side needs the same change on the other.
 */
#include "app/features/library/domain/play_history.h"

#include "platform/base/result.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace torvelina::library {
namespace {

using Json = nlohmann::ordered_json;

// The readers below fail for a member that is present but of the wrong kind: such a history
// was not written by us, and is read as empty.
Error notStoredForm(const char* name) {
    return Error{std::string("Play history: member \"") + name + "\" is not of its stored kind"};
}

Result<QString> historyTextMember(const Json& object, const char* name) {
    const auto it = object.find(name);
    // A missing or null member is not a failure: the text is left empty and the entry is still
    // read.
    if (it == object.end() || it->is_null()) return QString();
    if (!it->is_string()) return notStoredForm(name);
    return QString::fromStdString(it->get<std::string>());
}

Result<std::int64_t> historyTimeMember(const Json& object) {
    const auto it = object.find("at");
    if (it == object.end() || it->is_null()) return std::int64_t(0);
    if (it->is_number_integer()) {
        // Converted directly, an unsigned number above INT64_MAX would come out negative, so it is
        // held at the limit first.
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(INT64_MAX)) return INT64_MAX;
        return it->get<std::int64_t>();
    }
    if (!it->is_number_float()) return notStoredForm("at");
    const double value = std::trunc(it->get<double>());
    // A time beyond the integer range is held at its end rather than wrapped.
    if (value >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    // Both limits are tested against 2^63, which a double holds exactly while it cannot hold
    // INT64_MAX; what passes both tests fits the conversion below.
    if (value <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(value);
}

// The entries of a stored history array, skipping elements without an id.
Result<QList<HistoryEntry>> historyEntries(const Json& document) {
    QList<HistoryEntry> history;
    for (const Json& element : document) {
        if (!element.is_object()) continue;
        const auto id = element.find("id");
        if (id == element.end() || !id->is_string() || id->get<std::string>().empty()) continue;
        HistoryEntry entry;
        entry.id = QString::fromStdString(id->get<std::string>());
        TORVELINA_TRY_ASSIGN(entry.title, historyTextMember(element, "title"));
        TORVELINA_TRY_ASSIGN(entry.artist, historyTextMember(element, "artist"));
        TORVELINA_TRY_ASSIGN(entry.path, historyTextMember(element, "path"));
        TORVELINA_TRY_ASSIGN(entry.at, historyTimeMember(element));
        history.append(std::move(entry));
    }
    return history;
}

}  // namespace

QList<HistoryEntry> dobavitVIstoriyu(const QList<HistoryEntry>& history, const HistoryEntry& entry) {
    // The new entry goes in first, so a track played again moves to the front with its new title,
    // path and time. When 25 entries of other ids are already there, the last of them is dropped.
    QList<HistoryEntry> next{entry};
    for (const HistoryEntry& old : history) {
        if (next.size() >= kPlayHistoryLimit) break;
        if (old.id != entry.id) next.append(old);
    }
    return next;
}

QList<HistoryEntry> historyFromJson(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return {};
    // The last argument turns exceptions off: text that is not JSON gives a discarded value,
    // tested on the next line.
    const Json document = Json::parse(text->toStdString(), nullptr, false);
    if (document.is_discarded() || !document.is_array()) return {};
    Result<QList<HistoryEntry>> read = historyEntries(document);
    if (!read) return {};
    QList<HistoryEntry> history = std::move(read).value();
    // The newest entries stand first, so cutting the end drops the oldest.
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
