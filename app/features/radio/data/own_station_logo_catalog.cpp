/*
 * Reads the shipped logo list into a hash once and answers lookups by stream address from it. Both
 * lookups go through content(), which loads and parses on the first call and hands out the kept
 * hash afterwards. Parsing drops unusable entries one by one, so one bad entry doesn't cost the
 * others.
 */
#include "app/features/radio/data/own_station_logo_catalog.h"

#include <nlohmann/json.hpp>

namespace torvelina::radio {

namespace {

// A missing key and a value that isn't a string both read as empty, so callers only test for
// emptiness.
QString ownLogoText(const nlohmann::json& entry, const char* key) {
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()).trimmed() : QString();
}

}  // namespace

OwnStationLogoCatalog::Content OwnStationLogoCatalog::parse(const QByteArray& json) {
    // The last argument turns exceptions off: damaged JSON comes back as a discarded value, which
    // the next line turns into an empty catalog.
    const nlohmann::json root = nlohmann::json::parse(json.constData(), json.constData() + json.size(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return {};
    const auto stations = root.find("stations");
    if (stations == root.end() || !stations->is_object()) return {};
    Content content;
    for (const auto& [url, entry] : stations->items()) {
        if (!entry.is_object()) continue;
        OwnLogo logo{ownLogoText(entry, "asset"), ownLogoText(entry, "clear")};
        // The main asset is required: an entry that has only a clear variant is dropped whole.
        if (logo.asset.isEmpty()) continue;
        content.insert(QString::fromStdString(url).trimmed(), logo);
    }
    return content;
}

// An empty optional means "not read yet", an empty hash means "read, nothing usable". A failed
// read is stored too, so it isn't tried again on each lookup.
const OwnStationLogoCatalog::Content& OwnStationLogoCatalog::content() {
    if (!content_) {
        const Result<QByteArray> bytes = assets_.readBytes(QString::fromLatin1(kAssetPath));
        content_ = bytes.ok() ? parse(bytes.value()) : Content{};
    }
    return *content_;
}

std::optional<QString> OwnStationLogoCatalog::find(const QString& streamUrl) {
    const auto it = content().constFind(streamUrl.trimmed());
    if (it == content().constEnd()) return std::nullopt;
    return QLatin1String(kAssetPrefix) + it->asset;
}

// Nothing is returned both for an unknown address and for a known logo without a clear variant;
// find() tells the two apart.
std::optional<QString> OwnStationLogoCatalog::findClear(const QString& streamUrl) {
    const auto it = content().constFind(streamUrl.trimmed());
    if (it == content().constEnd() || it->clear.isEmpty()) return std::nullopt;
    return QLatin1String(kAssetPrefix) + it->clear;
}

}  // namespace torvelina::radio
