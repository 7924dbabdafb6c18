#pragma once
// The client of the public station directory. Station requests go to every mirror at once and the
// first answer wins (an empty one too); play reports try the mirrors one after another. It owns its
// HTTP client; `dispose` closes it, after which requests fail. UI thread only.

#include "app/features/radio/data/radio_directory_mirrors.h"
#include "app/features/radio/domain/radio_station.h"
#include "platform/base/result.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace torvelina::radio {

struct RadioDirectoryLimits {
    std::chrono::milliseconds search{4000};  // one mirror's whole answer
    std::chrono::milliseconds click{5000};   // one mirror's play report
};

class RadioBrowserService {
public:
    using Stations = QList<RadioStation>;

    using Limits = RadioDirectoryLimits;

    RadioBrowserService(std::unique_ptr<QNetworkAccessManager> http, RadioDirectoryMirrors mirrors,
                        Limits limits = {});
    ~RadioBrowserService();
    RadioBrowserService(const RadioBrowserService&) = delete;
    RadioBrowserService& operator=(const RadioBrowserService&) = delete;

    // Stations whose name holds the trimmed text, most voted first; `limit` is held to 1..100.
    QCoro::Task<Result<Stations>> search(QString text, int limit = 100);
    // Up to 100 most voted stations, of one country when a code is given.
    QCoro::Task<Result<Stations>> popular(std::optional<QString> countryCode = std::nullopt);
    // Tells the directory that one of its stations is played; ids of other sources are not sent.
    QCoro::Task<> recordClick(QString stationId);
    // Lossy streams of moderate bitrate the directory lists for the same station.
    QCoro::Task<Result<Stations>> adaptiveFallbacks(RadioStation station);
    void dispose();

    static Stations selectAdaptiveFallbacks(const RadioStation& station, const Stations& candidates);
    // The station's name without quality words, punctuation and case: equal identities name the same
    // station.
    static QString stationIdentity(const QString& name);
    // The stations of one search answer: valid streams, each stream address once.
    static Result<Stations> readStations(const QByteArray& body);
    // Whether an id is one of the directory's own (ids of the catalogs, the offline index, the
    // starting list and the user's stations are not).
    static bool isDirectoryStationId(const QString& id);
    // The text of the failure when every mirror failed, from the failures in arrival order.
    static QString allMirrorsFailedText(const QStringList& failures);

private:
    QCoro::Task<Result<Stations>> requestStations(QUrlQuery query);

    std::unique_ptr<QNetworkAccessManager> http_;
    RadioDirectoryMirrors mirrors_;
    Limits limits_;
};

}  // namespace torvelina::radio
