#pragma once
// Finds a station's logo on the web once and keeps it in the logo cache: the cache first, then the
// station's own icon address and the hint's, the preview images of the hint's logo page, the icons
// a home page links to and the site's /favicon.ico, in that order, each address at most once per
// search. An SVG is kept as it came; a raster image only when it is at least 48 x 48 pixels
// (measured on a worker). A search that finds nothing records that, so it is not repeated for 30
// days. Concurrent requests for one station share one search. Closing ends the downloads under
// way without recording anything. UI thread only.

#include "app/features/radio/data/station_logo_cache_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace torvelina::radio {

struct StationLogoCandidate {
    QString url;     // an image
    QString source;  // written into the record
    bool operator==(const StationLogoCandidate&) const = default;
};

struct StationLogoPageCandidate {
    QString url;  // a page whose preview image is the logo
    QString source;
    bool operator==(const StationLogoPageCandidate&) const = default;
};

struct StationLogoRequest {
    QString streamUrl;
    int hintVersion = 0;
    QList<StationLogoCandidate> candidates;
    QList<StationLogoPageCandidate> pageCandidates;
    std::optional<QString> homepageUrl;
};

struct StationLogoDimensions {
    int width = 0;
    int height = 0;
    bool operator==(const StationLogoDimensions&) const = default;
};

class StationLogoResolver {
public:
    static constexpr qint64 kPageByteLimit = 786'432;
    static constexpr qint64 kImageByteLimit = 3'145'728;
    static constexpr int kMinRasterSide = 48;

    // `webAddress`: the product's site named in the User-Agent header (may be empty).
    explicit StationLogoResolver(std::shared_ptr<StationLogoCacheService> cache, QString webAddress = {});
    ~StationLogoResolver();
    StationLogoResolver(const StationLogoResolver&) = delete;
    StationLogoResolver& operator=(const StationLogoResolver&) = delete;

    // The cached picture's path, or none.
    QCoro::Task<std::optional<QString>> resolve(StationLogoRequest request);
    // Ends the downloads under way and refuses new ones.
    void close();

    // The first frame's size of a raster image; none when the bytes do not decode. Any thread.
    static std::optional<StationLogoDimensions> measureRaster(const QByteArray& bytes);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace torvelina::radio
