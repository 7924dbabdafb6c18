#pragma once
// Logos shipped with the program, "assets/radio/logo-assets.json": per stream address (looked up
// exactly, trimmed) the asset of its logo and, when there is one, a "clear" variant on a
// transparent ground. A shipped logo wins over anything found on the web and costs no request.
// Read once, on first use; a missing or damaged asset is an empty catalog. UI thread only.

#include "app/core/assets/asset_bundle.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace torvelina::radio {

class OwnStationLogoCatalog {
public:
    static constexpr const char* kAssetPath = "assets/radio/logo-assets.json";
    // The start of a logo text that names an asset rather than a file.
    static constexpr const char* kAssetPrefix = "asset:";

    struct OwnLogo {
        QString asset;
        QString clear;  // empty: no clear variant
    };
    using Content = QHash<QString, OwnLogo>;  // by trimmed stream address

    explicit OwnStationLogoCatalog(AssetBundle& assets) : assets_(assets) {}

    // "asset:" and the logo's asset path.
    std::optional<QString> find(const QString& streamUrl);
    // "asset:" and the clear variant's asset path.
    std::optional<QString> findClear(const QString& streamUrl);

    // The file of an asset that a logo text of this catalog names.
    QString filePath(const QString& assetPath) const { return assets_.filePath(assetPath); }

    static Content parse(const QByteArray& json);

private:
    const Content& content();

    AssetBundle& assets_;
    std::optional<Content> content_;
};

}  // namespace torvelina::radio
