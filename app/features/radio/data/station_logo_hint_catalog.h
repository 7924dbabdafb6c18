#pragma once
// Curated hints for finding a station's logo on the web, shipped as
// "assets/radio/radio-logo-hints.json": per station (keyed by the SHA-256 of its trimmed stream
// address) an icon address, a page whose preview image is the logo, and a home page. Its version
// rises when hints change, which retires the "no logo" records written under an older one. Read
// once, on first use; a missing or damaged asset is an empty catalog of version 0. UI thread only.

#include "app/core/assets/asset_bundle.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace torvelina::radio {

struct StationLogoHint {
    std::optional<QString> faviconUrl;
    std::optional<QString> logoPageUrl;
    std::optional<QString> homepageUrl;
    QString faviconSource = QStringLiteral("database");
    bool operator==(const StationLogoHint&) const = default;
};

class StationLogoHintCatalog {
public:
    static constexpr const char* kAssetPath = "assets/radio/radio-logo-hints.json";

    struct Content {
        int version = 0;
        QHash<QString, StationLogoHint> stations;  // by key
    };

    explicit StationLogoHintCatalog(AssetBundle& assets) : assets_(assets) {}

    std::optional<StationLogoHint> find(const QString& streamUrl);
    int version();

    static Content parse(const QByteArray& json);

private:
    const Content& content();

    AssetBundle& assets_;
    std::optional<Content> content_;
};

}  // namespace torvelina::radio
