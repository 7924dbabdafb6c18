// Station data from outside: catalog texts, hi-res list lines, directory answers and offline index
// lines. Any bytes give only stations with an id, a name and an http(s) stream, each stream address
// once per catalog or answer, and a stored form that reads back to the same station.

#include "app/features/radio/data/bundled_radio_catalog.h"
#include "app/features/radio/data/offline_radio_index.h"
#include "app/features/radio/data/radio_browser_service.h"
#include "fuzz/support/fuzz_inputs.h"

#include <QSet>

using namespace torvelina;
using namespace torvelina::radio;
using fuzz::asByteArray;

namespace {

void expectSoundStations(const QList<RadioStation>& stations, bool eachUrlOnce = true) {
    QSet<QString> urls;
    for (const RadioStation& station : stations) {
        TORVELINA_FUZZ_EXPECT(station.hasValidStream());
        TORVELINA_FUZZ_EXPECT(!eachUrlOnce || !urls.contains(station.streamUrl));
        urls.insert(station.streamUrl);
        RadioStation stored = station;
        stored.curatedGenre.clear();
        const Result<RadioStation> back = RadioStation::fromJson(station.toJson());
        TORVELINA_FUZZ_EXPECT(back.ok() && back.value() == stored);
    }
}

}  // namespace

TORVELINA_FUZZ_TARGET(radio_station_sources) {
    const QByteArray raw = asByteArray(bytes);
    const QString text = QString::fromUtf8(raw);
    if (const auto catalog = BundledRadioCatalog::parse(text, QStringLiteral("world")); catalog.ok())
        expectSoundStations(catalog.value());
    if (const auto hiRes = BundledRadioCatalog::parseMorvaneHiRes(text); hiRes.ok()) expectSoundStations(hiRes.value());
    if (const auto answer = RadioBrowserService::readStations(raw); answer.ok()) expectSoundStations(answer.value());
    // The index's rows as the worker reads them once unpacked; the index may list an address twice.
    const OfflineIndexRows rows = foldOfflineIndexText(raw);
    TORVELINA_FUZZ_EXPECT(rows.rows.size() == rows.folded.size());
    expectSoundStations(OfflineRadioIndex::searchRows(rows, QStringLiteral("ht"), {}), /*eachUrlOnce=*/false);
}
