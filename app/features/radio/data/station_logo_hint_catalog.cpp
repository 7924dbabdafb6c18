/*
 * Turns the bundled hint file into a hash from station key to hint and answers lookups from it.
 * Both find() and version() go through content(), which reads and parses on the first call and
 * keeps the outcome, even the empty one after a failed read, so the asset is not tried again. The
 * parser holds no state of its own.
 */
#include "app/features/radio/data/station_logo_hint_catalog.h"

#include "app/features/radio/data/station_logo_cache_service.h"
#include "app/features/radio/data/station_logo_page_text.h"

#include <nlohmann/json.hpp>

namespace torvelina::radio {

namespace {

using HintJson = nlohmann::json;

// Only http(s) addresses with a host are kept.
std::optional<QString> hintAddress(const HintJson& hint, const char* key) {
    const auto it = hint.find(key);
    if (it == hint.end() || it->is_null()) return std::nullopt;
    // A value that is not a string is taken as its JSON text, so the number 12 becomes "12" and
    // then fails the address test below.
    const QString text = it->is_string() ? QString::fromStdString(it->get<std::string>()).trimmed()
                                         : QString::fromStdString(it->dump()).trimmed();
    if (!stationLogoWebUri(text)) return std::nullopt;
    return text;
}

}  // namespace

StationLogoHintCatalog::Content StationLogoHintCatalog::parse(const QByteArray& json) {
    Content content;
    // The false argument turns exceptions off: malformed text yields a discarded value, tested
    // next.
    const HintJson root = HintJson::parse(json.constData(), json.constData() + json.size(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return {};
    if (const auto version = root.find("version"); version != root.end()) {
        // A version of another type rejects the whole document, stations included. A fraction is
        // cut, so 3.7 becomes 3, and an absent version stays 0.
        if (!version->is_number()) return {};
        content.version = int(version->get<double>());
    }
    const auto stations = root.find("stations");
    if (stations == root.end() || !stations->is_object()) return {};
    for (const auto& [key, value] : stations->items()) {
        // Damage inside one station costs only that station.
        if (!value.is_object()) continue;
        StationLogoHint hint;
        hint.faviconUrl = hintAddress(value, "faviconUrl");
        hint.logoPageUrl = hintAddress(value, "logoPageUrl");
        hint.homepageUrl = hintAddress(value, "homepageUrl");
        // An absent or null source leaves the struct's default, "database".
        if (const auto source = value.find("faviconSource"); source != value.end() && !source->is_null())
            hint.faviconSource = source->is_string() ? QString::fromStdString(source->get<std::string>())
                                                     : QString::fromStdString(source->dump());
        content.stations.insert(QString::fromStdString(key), hint);
    }
    return content;
}

const StationLogoHintCatalog::Content& StationLogoHintCatalog::content() {
    if (!content_) {
        const Result<QByteArray> bytes = assets_.readBytes(QString::fromLatin1(kAssetPath));
        content_ = bytes.ok() ? parse(bytes.value()) : Content{};
    }
    return *content_;
}

std::optional<StationLogoHint> StationLogoHintCatalog::find(const QString& streamUrl) {
    const Content& loaded = content();
    const auto it = loaded.stations.constFind(StationLogoCacheService::stableKey(streamUrl));
    if (it == loaded.stations.constEnd()) return std::nullopt;
    return *it;
}

int StationLogoHintCatalog::version() { return content().version; }

}  // namespace torvelina::radio
