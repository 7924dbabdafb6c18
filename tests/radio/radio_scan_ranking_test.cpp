// The ranking: the scan's answer against the listener's own plays on this network, the newer
// one winning, and the order it gives station lists.

#include "app/features/radio/data/radio_scan_ranking.h"

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

using playback::RadioPlayDossier;

// The parsed optional is dereferenced without a check, so the text has to be a readable UTC
// timestamp.
UtcMicros at(const char* text) { return *parseUtcTimestamp(QString::fromLatin1(text)); }

// The URL doubles as id and name, so two calls with the same URL build equal stations; the sorting
// test uses this to put a duplicate into its list.
RadioStation stationOn(const QString& url) {
    RadioStation station;
    station.id = url;
    station.name = url;
    station.streamUrl = url;
    return station;
}

// Without a ttfb this is either a silent station or one that answered with no known time,
// depending on responded. Quality is left unchecked, so no gap is added to the rank.
RadioScanMeasurement measured(const QString& url, bool responded, std::optional<std::int64_t> ttfb = std::nullopt) {
    RadioScanMeasurement m;
    m.streamUrl = url;
    m.responded = responded;
    m.ttfbMs = ttfb;
    m.burstMs = 2000;  // time to sound = ttfb
    return m;
}

// A dossier whose one stream was tried at 10:00 UTC on wifi.
RadioPlayDossier triedAtTen(const QString& url, const char* outcome) {
    // The outcome is a run of JSON members without braces that lands behind a comma, so it must
    // not be empty. Both placeholders are filled by one arg call, which keeps a percent sequence
    // inside the URL from being taken for the second placeholder.
    return RadioPlayDossier::decode(QStringLiteral(R"({"%1":[{"at":"2026-12-16T10:00:00.000Z","profile":"wifi",%2}]})")
                                        .arg(url, QLatin1String(outcome)));
}

TEST(RadioScanRanking, StandingsFromScanAndDossier) {
    const QString url = QStringLiteral("https://s.example.org/a");
    const RadioStation station = stationOn(url);
    const QString wifi = QStringLiteral("wifi");
    const RadioPlayDossier failedAtTen = triedAtTen(url, R"("played":false)");
    const RadioPlayDossier playedDossier = triedAtTen(url, R"("played":true,"firstSoundMs":1500,"stalls":5)");
    const RadioPlayDossier empty;
    struct Case {
        const char* what;
        const RadioPlayDossier& dossier;
        std::optional<UtcMicros> scanStart;
        std::optional<RadioScanMeasurement> measurement;
        std::optional<QString> profile;
        RadioStationStanding expected;
    };
    // Tier 0 means the deciding evidence is an answer or a play, 2 that nothing is known, 3
    // silence or a failure. The dossier entry dates from 10:00, so a scan started at 10:05
    // outweighs it and one from 09:55 does not, though lastFailed stays set in both and the 700 ms
    // is still reported. Five stalls lift a 1500 ms first sound to a rank of 13500.
    const Case cases[] = {
        {"nothing known", empty, std::nullopt, std::nullopt, wifi, {.tier = 2}},
        {"scan answered", empty, std::nullopt, measured(url, true, 700), wifi, {.tier = 0, .rankMs = 700}},
        {"scan silent", empty, std::nullopt, measured(url, false), wifi, {.tier = 3}},
        {"failed at 10:00, scan from 10:05 found it", failedAtTen, at("2026-12-16T10:05:00Z"),
         measured(url, true, 700), wifi, {.tier = 0, .rankMs = 700, .lastFailed = true}},
        {"failed at 10:00, scan from 09:55", failedAtTen, at("2026-12-16T09:55:00Z"), measured(url, true, 700),
         wifi, {.tier = 3, .rankMs = 700, .lastFailed = true}},
        {"failed, no scan", failedAtTen, std::nullopt, std::nullopt, wifi, {.tier = 3, .lastFailed = true}},
        {"played, 5 stalls", playedDossier, std::nullopt, std::nullopt, wifi,
         {.tier = 0, .rankMs = 13500, .fromDossier = true, .dossierMs = 1500, .stalls = 5}},
        {"played, a later scan found it silent", playedDossier, at("2026-12-16T10:05:00Z"), measured(url, false),
         wifi, {.tier = 3, .stalls = 5}},
        {"played on wifi, asked on mobile", playedDossier, std::nullopt, measured(url, true, 700),
         QStringLiteral("mobile"), {.tier = 0, .rankMs = 700}},
        {"no profile", playedDossier, std::nullopt, std::nullopt, std::nullopt, {.tier = 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RadioScanRanking::standingOf(station, c.dossier, c.scanStart, c.measurement, c.profile), c.expected)
            << c.what;
}

TEST(RadioScanRanking, SortsByTierThenTimeThenPlace) {
    auto url = [](const char* name) { return QStringLiteral("https://s.example.org/") + QLatin1String(name); };
    // The fast station is listed twice to show that sorting does not merge duplicates, and the two
    // unknown ones show that equals keep their given order.
    const QList<RadioStation> stations = {stationOn(url("unknown1")), stationOn(url("silent")),
                                          stationOn(url("noTime")),   stationOn(url("fast")),
                                          stationOn(url("unknown2")), stationOn(url("slow")),
                                          stationOn(url("fast"))};
    // The unknown stations get no entry on purpose: a missing measurement must rank above a
    // measured silence.
    QMap<QString, RadioScanMeasurement> measurements;
    measurements.insert(url("silent"), measured(url("silent"), false));
    measurements.insert(url("noTime"), measured(url("noTime"), true));
    measurements.insert(url("fast"), measured(url("fast"), true, 900));
    measurements.insert(url("slow"), measured(url("slow"), true, 2500));
    // With an empty dossier and no scan start, the order rests on the measurements alone.
    const QList<RadioStation> ordered =
        RadioScanRanking::sorted(stations, measurements, RadioPlayDossier{}, std::nullopt, QStringLiteral("wifi"));
    QStringList names;
    for (const RadioStation& s : ordered) names << s.streamUrl.section(QLatin1Char('/'), -1);
    // Within the answered tier 900 ms comes before 2500 ms, and an answer without a time goes
    // last, still ahead of the unknown stations.
    EXPECT_EQ(names, (QStringList{"fast", "fast", "slow", "noTime", "unknown1", "unknown2", "silent"}));
}

}  // namespace
}  // namespace torvelina::radio
