/*
 * Asks the station directory over HTTP and turns its answers into checked station lists. A search
 * builds a query, requestStations() sends it to the mirrors in parallel, and the tasks share one
 * MirrorRace whose first usable answer, or last failure, wakes the waiting caller. Play reports
 * skip the race and go through their mirrors in turn. Fallback selection is a search followed by a
 * pure filter that compares normalised names. The race has no locks, so its tasks must stay on one
 * thread.
 */
#include "app/features/radio/data/radio_browser_service.h"

#include "app/features/radio/data/radio_http_fetch.h"
#include "platform/state/async_tasks.h"

#include <QCoroFuture>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace torvelina::radio {

namespace {

using Json = nlohmann::ordered_json;

// Candidates' codecs are trimmed and upper-cased before the comparison, so entries here must be
// upper case.
const QStringList kFallbackCodecs{QStringLiteral("MP3"), QStringLiteral("AAC"), QStringLiteral("AAC+"),
                                  QStringLiteral("OGG"), QStringLiteral("OPUS")};
constexpr int kFallbackMinKbps = 32;
constexpr int kFallbackMaxKbps = 320;

// The race of the mirrors for one station request: decided once, by the first success or the
// last failure.
struct MirrorRace {
    // The promise is started at once, so its future is already running whenever a mirror settles
    // the race.
    MirrorRace() { decided.start(); }
    std::optional<Result<RadioBrowserService::Stations>> outcome;
    QStringList failures;
    int expected = 0;
    QPromise<void> decided;

    // Later results are ignored. This still holds after requestStations() has moved the result
    // out, because a moved-from optional stays engaged.
    void settle(Result<RadioBrowserService::Stations> result) {
        if (outcome) return;
        outcome = std::move(result);
        decided.finish();
    }
};

QList<std::pair<QByteArray, QByteArray>> directoryHeaders(const RadioDirectoryMirrors& mirrors) {
    return {{"User-Agent", mirrors.userAgent}, {"Accept", "application/json"}};
}

// One mirror's part in the race. It holds the race by shared pointer, since a slow mirror may end
// long after the caller has its answer.
QCoro::Task<> runMirror(std::shared_ptr<MirrorRace> race, QNetworkAccessManager* http, RadioHttpGet get) {
    // Taken before `get` is moved into the fetch, because the failure text needs it.
    const QString host = get.url.host();
    auto fetch = radioHttpFetch(http, std::move(get));
    Result<RadioHttpAnswer> answer = co_await fetch;
    // Success takes a 2xx status and a readable body. A mirror that sends a 503 or broken JSON
    // therefore counts as failed and leaves the race open for the others.
    Result<RadioBrowserService::Stations> stations =
        !answer ? Result<RadioBrowserService::Stations>(answer.error())
        : answer.value().status < 200 || answer.value().status > 299
            ? Result<RadioBrowserService::Stations>(
                  Error("Radio Browser returned " + std::to_string(answer.value().status)))
            : RadioBrowserService::readStations(answer.value().body);
    if (stations) {
        race->settle(std::move(stations));
        co_return;
    }
    race->failures << host + QStringLiteral(": ") + QString::fromStdString(stations.errorMessage());
    // Only the last failure settles the race: with three mirrors, the first two failures are just
    // noted.
    if (race->failures.size() == race->expected)
        race->settle(Error(RadioBrowserService::allMirrorsFailedText(race->failures).toStdString()));
}

}  // namespace

RadioBrowserService::RadioBrowserService(std::unique_ptr<QNetworkAccessManager> http, RadioDirectoryMirrors mirrors,
                                         Limits limits)
    : http_(std::move(http)), mirrors_(std::move(mirrors)), limits_(limits) {}

RadioBrowserService::~RadioBrowserService() { dispose(); }

// May be called repeatedly. Aborting emits each reply's finished signal while the manager still
// exists, so the fetch outcomes are recorded before it is destroyed. Later fetches get a null
// manager and fail at once.
void RadioBrowserService::dispose() {
    if (!http_) return;
    // Replies still running end as failures, so no request waits for ever.
    for (QNetworkReply* reply : http_->findChildren<QNetworkReply*>()) reply->abort();
    http_.reset();
}

QString RadioBrowserService::allMirrorsFailedText(const QStringList& failures) {
    return QStringLiteral("Каталог радио временно недоступен: ") + failures.join(QStringLiteral(" | "));
}

Result<RadioBrowserService::Stations> RadioBrowserService::readStations(const QByteArray& body) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(body);
    if (utf8.hasError()) return Error("The answer is not UTF-8");
    const Json json = Json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return Error("The answer is not JSON");
    Stations stations;
    // Valid JSON that isn't an array is an empty success, so it can win the race.
    if (!json.is_array()) return stations;
    QSet<QString> urls;
    for (const Json& entry : json) {
        if (!entry.is_object()) continue;
        Result<RadioStation> station = RadioStation::fromApiJson(entry);
        // An object that can't be read as a station fails the whole answer, and with it the
        // mirror, while entries that aren't objects are merely skipped.
        if (!station) return station.error();
        // The first station with an address is kept, which preserves the order of the answer.
        if (!station.value().hasValidStream() || urls.contains(station.value().streamUrl)) continue;
        urls.insert(station.value().streamUrl);
        stations << std::move(station).value();
    }
    return stations;
}

QCoro::Task<Result<RadioBrowserService::Stations>> RadioBrowserService::requestStations(QUrlQuery query) {
    const auto race = std::make_shared<MirrorRace>();
    // Set before any mirror starts: with a closed client the tasks fail inside the loop below, and
    // each failure is compared with this count.
    race->expected = int(mirrors_.searchBases.size());
    // With no mirrors nothing would ever settle the race, so the wait below would not end.
    if (race->expected == 0) co_return Error(allMirrorsFailedText({}).toStdString());
    for (const QUrl& base : mirrors_.searchBases) {
        QUrl url = base;
        url.setPath(QStringLiteral("/json/stations/search"));
        url.setQuery(query);
        // Detached, so no mirror waits for another. Losers aren't cancelled; they run to their own
        // end or time limit.
        startDetached(runMirror(race, http_.get(), RadioHttpGet{url, directoryHeaders(mirrors_), limits_.search}),
                      "asking a radio directory mirror");
    }
    // The race may already be decided here; awaiting a finished future simply continues.
    const QFuture<void> decided = race->decided.future();
    co_await decided;
    co_return std::move(*race->outcome);
}

QCoro::Task<Result<RadioBrowserService::Stations>> RadioBrowserService::search(QString text, int limit) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("name"), text.trimmed());
    query.addQueryItem(QStringLiteral("hidebroken"), QStringLiteral("true"));
    query.addQueryItem(QStringLiteral("order"), QStringLiteral("votes"));
    query.addQueryItem(QStringLiteral("reverse"), QStringLiteral("true"));
    query.addQueryItem(QStringLiteral("limit"), QString::number(std::clamp(limit, 1, 100)));
    co_return co_await requestStations(query);
}

QCoro::Task<Result<RadioBrowserService::Stations>> RadioBrowserService::popular(std::optional<QString> countryCode) {
    QUrlQuery query;
    if (countryCode) query.addQueryItem(QStringLiteral("countrycode"), *countryCode);
    query.addQueryItem(QStringLiteral("hidebroken"), QStringLiteral("true"));
    query.addQueryItem(QStringLiteral("order"), QStringLiteral("votes"));
    query.addQueryItem(QStringLiteral("reverse"), QStringLiteral("true"));
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("100"));
    co_return co_await requestStations(query);
}

// A new station source with its own id prefix has to be added to this list, or its ids will be
// reported to the directory. For example "rboff_12" is refused and an id without a listed prefix
// is accepted.
bool RadioBrowserService::isDirectoryStationId(const QString& id) {
    static const QStringList otherSources{QStringLiteral("custom_"), QStringLiteral("hires_"),
                                          QStringLiteral("torvelina_"), QStringLiteral("rboff_"),
                                          QStringLiteral("verified_flac_")};
    return !id.isEmpty() && std::none_of(otherSources.begin(), otherSources.end(),
                                         [&](const QString& prefix) { return id.startsWith(prefix); });
}

QCoro::Task<> RadioBrowserService::recordClick(QString stationId) {
    if (!isDirectoryStationId(stationId)) co_return;
    // The id goes into the path as one encoded segment, whatever it holds.
    const QString path = QStringLiteral("/json/url/") + QString::fromLatin1(QUrl::toPercentEncoding(stationId));
    for (const QUrl& base : mirrors_.clickBases) {
        QUrl url = base;
        // The default mode would escape the percent signs again: an id "a/b" is encoded as "a%2Fb"
        // and would be sent as "a%252Fb".
        url.setPath(path, QUrl::StrictMode);
        auto fetch = radioHttpFetch(http_.get(), RadioHttpGet{url, directoryHeaders(mirrors_), limits_.click});
        const Result<RadioHttpAnswer> answer = co_await fetch;
        // Any HTTP answer ends the loop, an error status included; the next mirror is tried only
        // when no answer arrived. If all fail, the report is dropped silently.
        if (answer) co_return;
    }
}

QCoro::Task<Result<RadioBrowserService::Stations>> RadioBrowserService::adaptiveFallbacks(RadioStation station) {
    auto searching = search(station.name, 30);
    Result<Stations> found = co_await searching;
    if (!found) co_return found.error();
    co_return selectAdaptiveFallbacks(station, found.value());
}

// "Jazz FM (FLAC)" becomes "jazz fm ( )" once the quality word is gone, and then "jazz fm", the
// same identity as plain "Jazz-FM".
QString RadioBrowserService::stationIdentity(const QString& name) {
    // Without Unicode properties \b is the ASCII word boundary, as in the directory's own rules.
    static const QRegularExpression qualityWords(
        QStringLiteral("\\b(flac|lossless|hi[\\s-]?res|hi[\\s-]?fi|high[\\s-]?resolution)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression punctuation(QStringLiteral("[^a-z0-9а-яё]+"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString identity = name.toLower();
    identity.replace(qualityWords, QStringLiteral(" "));
    // Characters outside Latin letters, digits and Russian letters become spaces, so a name
    // written wholly in another script has an empty identity.
    identity.replace(punctuation, QStringLiteral(" "));
    identity = identity.trimmed();
    identity.replace(spaces, QStringLiteral(" "));
    return identity;
}

// Keeps candidates with the same identity, a listed codec and a bitrate in range, best bitrate
// first. It needs no network and doesn't change its inputs.
RadioBrowserService::Stations RadioBrowserService::selectAdaptiveFallbacks(const RadioStation& station,
                                                                           const Stations& candidates) {
    const QString identity = stationIdentity(station.name);
    // A name made only of quality words, such as "FLAC", would otherwise match every other name
    // that reduces to nothing.
    if (identity.isEmpty()) return {};
    // Seeded with the station's own addresses, so a stream it already has is not offered as its
    // fallback; accepted candidates join the set to drop duplicates.
    QSet<QString> known{station.streamUrl};
    for (const QString& url : station.alternateStreamUrls) known.insert(url);
    Stations kept;
    for (const RadioStation& candidate : candidates) {
        if (!candidate.hasValidStream() || candidate.isHls) continue;
        if (stationIdentity(candidate.name) != identity) continue;
        if (!kFallbackCodecs.contains(candidate.codec.trimmed().toUpper())) continue;
        // Both ends are included: 32 and 320 pass. A bitrate of 0 is rejected.
        if (candidate.bitrate < kFallbackMinKbps || candidate.bitrate > kFallbackMaxKbps) continue;
        if (known.contains(candidate.streamUrl)) continue;
        known.insert(candidate.streamUrl);
        kept << candidate;
    }
    // Stable, so equal bitrates keep the candidates' order: 128, 320, 128 becomes 320 followed by
    // the two 128s as they came.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const RadioStation& a, const RadioStation& b) { return a.bitrate > b.bitrate; });
    return kept;
}

}  // namespace torvelina::radio
