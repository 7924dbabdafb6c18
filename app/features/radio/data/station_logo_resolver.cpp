/*
 * Runs the logo search as a chain of coroutines. The resolver joins a search already running for
 * the same trimmed stream address or starts one; runLogoSearch drives it and publishes the
 * outcome, and searchLogo walks the cache and then the candidates, down to download and cache
 * write. The searches hold the Shared block by shared pointer, so they can outlive the resolver,
 * and its closed flag tells them to stop. Callers wait on the promise in LogoSearch.
 */
#include "app/features/radio/data/station_logo_resolver.h"

#include "app/core/utils/background_task.h"
#include "app/features/radio/data/station_logo_download.h"
#include "app/features/radio/data/station_logo_page_text.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QFuture>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QSet>

#include <exception>

namespace torvelina::radio {

namespace {

constexpr const char* kSiteSource = "site";

// One search shared by every caller asking for the same station meanwhile.
struct LogoSearch {
    LogoSearch() { done.start(); }
    // The path or the failure is written before the promise finishes, so a resumed caller reads
    // settled values; neither being set means no logo was found.
    std::optional<QString> path;
    std::exception_ptr failure;
    QPromise<void> done;
};

}  // namespace

// State common to the resolver and its running searches. `inFlight` is keyed by the trimmed stream
// address, and the network manager lives until the last search lets go of this block.
struct StationLogoResolver::Shared {
    std::shared_ptr<StationLogoCacheService> cache;
    QByteArray userAgent;
    std::unique_ptr<QNetworkAccessManager> manager = std::make_unique<QNetworkAccessManager>();
    QHash<QString, std::shared_ptr<LogoSearch>> inFlight;
    bool closed = false;
};

namespace {

using LogoShared = StationLogoResolver::Shared;
using LogoPath = QCoro::Task<std::optional<QString>>;

// Every task below is awaited by name: g++ 12 mishandles temporaries inside a co_await expression.

QCoro::Task<std::optional<StationLogoDownload>> fetchLogoPart(std::shared_ptr<LogoShared> shared, QUrl url,
                                                              qint64 limit) {
    // Tested at each fetch, so a search that goes on after closing runs through its remaining
    // addresses without touching the network.
    if (shared->closed) co_return std::nullopt;
    StationLogoFetch fetch{std::move(url), limit, shared->userAgent};
    QCoro::Task<std::optional<StationLogoDownload>> download =
        downloadStationLogoPart(shared->manager.get(), std::move(fetch));
    co_return co_await std::move(download);
}

LogoPath downloadAndCacheLogo(std::shared_ptr<LogoShared> shared, QString streamUrl, QUrl url, QString source) {
    QCoro::Task<std::optional<StationLogoDownload>> fetching =
        fetchLogoPart(shared, std::move(url), StationLogoResolver::kImageByteLimit);
    const std::optional<StationLogoDownload> download = co_await std::move(fetching);
    // close() can run while this coroutine is suspended, so the flag is read again after each wait
    // and before anything is written.
    if (!download || download->bytes.isEmpty() || shared->closed) co_return std::nullopt;
    // An SVG has no pixel size to measure: it skips the raster check and is recorded as 0 x 0.
    if (isSvgPayload(download->bytes, download->contentType))
        co_return shared->cache->writeImage(download->bytes, source, streamUrl, 0, 0, StationLogoKind::vector);
    // The lambda holds its own QByteArray, which shares the data, so the worker does not depend on
    // this coroutine's variables.
    auto measure = [bytes = download->bytes] { return StationLogoResolver::measureRaster(bytes); };
    QCoro::Task<std::optional<StationLogoDimensions>> measuring = runInBackground(std::move(measure));
    const std::optional<StationLogoDimensions> size = co_await std::move(measuring);
    // Both sides must reach the minimum: 48 x 48 passes, 200 x 47 does not.
    if (!size || size->width < StationLogoResolver::kMinRasterSide || size->height < StationLogoResolver::kMinRasterSide ||
        shared->closed)
        co_return std::nullopt;
    co_return shared->cache->writeImage(download->bytes, source, streamUrl, size->width, size->height);
}

// Each image address is tried once per search, however many routes lead to it.
LogoPath tryLogoAddress(std::shared_ptr<LogoShared> shared, QString streamUrl, QSet<QString>* tried, QUrl url,
                        QString source) {
    const QString text = url.toString(QUrl::FullyEncoded);
    if (tried->contains(text)) co_return std::nullopt;
    // Marked before the download, so an address that fails is not tried again either. `tried`
    // points into searchLogo's frame, which stays alive because searchLogo awaits this task.
    tried->insert(text);
    LogoPath stored = downloadAndCacheLogo(std::move(shared), std::move(streamUrl), std::move(url), std::move(source));
    co_return co_await std::move(stored);
}

QCoro::Task<std::optional<QString>> pageText(std::shared_ptr<LogoShared> shared, QUrl page) {
    QCoro::Task<std::optional<StationLogoDownload>> fetching =
        fetchLogoPart(std::move(shared), std::move(page), StationLogoResolver::kPageByteLimit);
    const std::optional<StationLogoDownload> download = co_await std::move(fetching);
    if (!download) co_return std::nullopt;
    co_return decodeStationLogoPage(download->bytes, download->contentType);
}

// Tries `urls` in order; the first stored picture ends the search.
LogoPath tryLogoAddresses(std::shared_ptr<LogoShared> shared, QString streamUrl, QSet<QString>* tried, QList<QUrl> urls,
                          QString source) {
    for (const QUrl& url : urls) {
        LogoPath trying = tryLogoAddress(shared, streamUrl, tried, url, source);
        std::optional<QString> path = co_await std::move(trying);
        if (path) co_return path;
    }
    co_return std::nullopt;
}

LogoPath searchLogo(std::shared_ptr<LogoShared> shared, StationLogoRequest request) {
    const QString key = request.streamUrl.trimmed();
    // A missing entry still in force ends the search here too: it has no picture, so the caller
    // gets none without any request.
    if (const auto entry = shared->cache->read(key, request.hintVersion)) co_return entry->path;
    const QString site = QString::fromLatin1(kSiteSource);
    QSet<QString> tried;
    for (const StationLogoCandidate& candidate : request.candidates) {
        const std::optional<QUrl> url = stationLogoWebUri(candidate.url);
        if (!url) continue;
        LogoPath trying = tryLogoAddress(shared, key, &tried, *url, candidate.source);
        std::optional<QString> path = co_await std::move(trying);
        if (path) co_return path;
    }
    // Reached only when no direct image address gave a picture; `tried` carries over, so a preview
    // already fetched as a candidate is skipped.
    for (const StationLogoPageCandidate& candidate : request.pageCandidates) {
        const std::optional<QUrl> page = stationLogoWebUri(candidate.url);
        if (!page) continue;
        QCoro::Task<std::optional<QString>> reading = pageText(shared, *page);
        const std::optional<QString> html = co_await std::move(reading);
        if (!html) continue;
        LogoPath trying =
            tryLogoAddresses(shared, key, &tried, extractVettedStationPreviewUrls(*html, *page), candidate.source);
        std::optional<QString> path = co_await std::move(trying);
        if (path) co_return path;
    }
    const std::optional<QUrl> home = request.homepageUrl ? stationLogoWebUri(*request.homepageUrl) : std::nullopt;
    if (home) {
        QCoro::Task<std::optional<QString>> reading = pageText(shared, *home);
        const std::optional<QString> html = co_await std::move(reading);
        QList<QUrl> icons = html ? extractStationIconUrls(*html, *home) : QList<QUrl>();
        // The site root's icon comes last, whether or not the page could be read.
        icons.append(home->resolved(QUrl(QStringLiteral("/favicon.ico"))));
        // If the page itself links to /favicon.ico, the appended repeat is stopped by `tried`.
        LogoPath trying = tryLogoAddresses(shared, key, &tried, icons, site);
        std::optional<QString> path = co_await std::move(trying);
        if (path) co_return path;
    }
    // A search cut short by closing proves nothing about the station.
    if (!shared->closed) shared->cache->writeMissing(key, request.hintVersion);
    co_return std::nullopt;
}

// Catches whatever the search throws and hands it on through `failure`, so that the promise still
// finishes and waiting callers are not left suspended.
QCoro::Task<> runLogoSearch(std::shared_ptr<LogoShared> shared, std::shared_ptr<LogoSearch> search,
                            StationLogoRequest request) {
    // Taken before the request is moved into the search.
    const QString key = request.streamUrl.trimmed();
    try {
        LogoPath searching = searchLogo(shared, std::move(request));
        search->path = co_await std::move(searching);
    } catch (...) {
        search->failure = std::current_exception();
    }
    // Removed before the promise finishes, so a caller that resumes and asks again starts a new
    // search instead of joining this ended one. The comparison limits the removal to this search's
    // own entry.
    if (shared->inFlight.value(key) == search) shared->inFlight.remove(key);
    search->done.finish();
}

}  // namespace

StationLogoResolver::StationLogoResolver(std::shared_ptr<StationLogoCacheService> cache, QString webAddress)
    : shared_(std::make_shared<Shared>()) {
    shared_->cache = std::move(cache);
    shared_->userAgent = "TorvelinaAudio/1.0";
    // An empty address adds nothing, not even the parentheses.
    if (!webAddress.isEmpty()) shared_->userAgent += " (" + webAddress.toUtf8() + ")";
}

// Searches under way keep their own pointer to the shared state, so their callers still get an
// answer.
StationLogoResolver::~StationLogoResolver() { close(); }

void StationLogoResolver::close() {
    if (shared_->closed) return;
    // Set before the aborts, since a search resumed by one of them must already see it.
    shared_->closed = true;
    // Each reply's end resumes its search, which then stops without a record.
    for (QNetworkReply* reply : shared_->manager->findChildren<QNetworkReply*>()) reply->abort();
}

QCoro::Task<std::optional<QString>> StationLogoResolver::resolve(StationLogoRequest request) {
    const QString key = request.streamUrl.trimmed();
    if (key.isEmpty()) co_return std::nullopt;
    std::shared_ptr<LogoSearch> search = shared_->inFlight.value(key);
    if (!search) {
        search = std::make_shared<LogoSearch>();
        // Entered before the search starts, because a QCoro task runs at once: on a cache hit it
        // can finish, and remove this entry, before the call returns. The dropped task handle does
        // not stop it.
        shared_->inFlight.insert(key, search);
        runLogoSearch(shared_, search, std::move(request));
    }
    // From here on only local values are used, so this coroutine can end after the resolver is
    // gone.
    const QFuture<void> done = search->done.future();
    co_await done;
    if (search->failure) std::rethrow_exception(search->failure);
    // Copied, not moved, because other callers may read the same search.
    co_return std::optional<QString>(search->path);
}

std::optional<StationLogoDimensions> StationLogoResolver::measureRaster(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    // Decodes the frame instead of asking for the size in the header, so a readable header over
    // pixels that fail to decode gives none.
    const QImage first = reader.read();
    if (first.isNull()) return std::nullopt;
    return StationLogoDimensions{first.width(), first.height()};
}

}  // namespace torvelina::radio
