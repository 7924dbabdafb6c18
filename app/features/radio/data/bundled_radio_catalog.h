#pragma once
// The station catalogs shipped with the program: World and Russia (each followed by its artist
// catalog), the curated hi-res FLAC list, and the genres the artist genre file gives to artist
// stations by stream address. A list once loaded is returned again without reading the asset; a
// failed load is tried again on the next call. UI thread only.

#include "app/core/assets/asset_bundle.h"
#include "app/features/radio/domain/radio_station.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>

namespace torvelina::radio {

class BundledRadioCatalog {
public:
    using Stations = QList<RadioStation>;
    using Genres = QHash<QString, QString>;  // stream address -> genre name

    explicit BundledRadioCatalog(AssetBundle& assets);

    QCoro::Task<Result<Stations>> loadWorld();
    QCoro::Task<Result<Stations>> loadRussia();
    QCoro::Task<Result<Stations>> loadHiRes();

    // The stations of one catalog text (a JSON array of entries); ids are "torvelina_", `tag`, "_"
    // and the SHA-1 of the stream address. An error only when the text is not JSON.
    static Result<Stations> parse(const QString& text, const QString& tag, const Genres& genres = {},
                                  bool isArtistCatalog = false);
    // The stations of the hi-res list text (JSON Lines); an error when a non-blank line is not JSON.
    static Result<Stations> parseMorvaneHiRes(const QString& text);
    // The FLAC stations of a catalog text, with the tag "flac".
    static Result<Stations> parseHiRes(const QString& text);

private:
    struct CatalogFile {
        const char* path;
        bool isArtistCatalog;
    };
    Result<Stations> loadMerged(std::initializer_list<CatalogFile> files, const QString& tag);
    const Genres& loadGenres();

    AssetBundle& assets_;
    std::optional<Stations> world_;
    std::optional<Stations> russia_;
    std::optional<Stations> hiRes_;
    std::optional<Genres> genres_;
};

}  // namespace torvelina::radio
