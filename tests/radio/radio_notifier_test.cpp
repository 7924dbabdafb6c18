// The radio notifier over fixture catalogs, a scripted loopback directory, preferences in a
// temporary folder and a network of the test's choosing: modes and the latest call winning, the
// Russia list's pinned and fallback stations, the cache, favourites and warm-up, the user's own
// stations, one stored scan report per network profile, and a stored favourite list with one
// damaged entry.

#include "app/core/localization/l10n.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/radio/data/radio_preference_lists.h"
#include "app/features/radio/presentation/providers/radio_notifier.h"
#include "tests/support/radio_fixture_assets.h"
#include "tests/radio/radio_notifier_fixture.h"
#include "tests/radio/radio_test_station.h"
#include "tests/support/run_task.h"
#include "tests/support/scripted_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

using namespace std::chrono_literals;
using testing_support::runTask;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;

// The pinned station's id as the fixture assets give it; the tests compare by id because the
// directory may carry the same stream under another name.
const QString kPinnedId = QStringLiteral("torvelina_radio_gelendzhik_957");
const QString kPinnedStream = QStringLiteral("https://stream.example.org/ru/pinned.mp3");

// Builds the directory's JSON answer, numbering the stations dir-0, dir-1 and so on; an empty list
// gives `[]`. The number is filled in first and the three texts in one go, so a percent sign in a
// name is not taken for a placeholder. Texts are inserted unescaped and must not hold quotes or
// backslashes.
QByteArray directoryStations(std::initializer_list<std::pair<const char*, const char*>> stations,
                             const char* country = "") {
    QByteArray body = "[";
    int n = 0;
    for (const auto& [name, url] : stations) {
        if (n > 0) body += ',';
        body += QStringLiteral(R"({"stationuuid":"dir-%1","name":"%2","url_resolved":"%3","country":"%4","codec":"MP3","bitrate":128})")
                    .arg(n++)
                    .arg(QString::fromUtf8(name), QString::fromUtf8(url), QString::fromUtf8(country))
                    .toUtf8();
    }
    return body + "]";
}

// Keeps the event loop turning for the whole span, because delayed replies and background tasks on
// this thread make no progress during a plain sleep.
void spinFor(std::chrono::milliseconds span) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < span.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class RadioNotifierTest : public RadioNotifierFixture {
protected:
    // Stores a report whose completed count equals its total. The network is written inside the
    // report as well as being implied by the key, and the legacy key relies on that inner copy.
    void storeReport(const QString& key, RadioNetworkKind kind, bool vpn, std::int64_t total) {
        RadioScanReport report;
        report.network = {kind, vpn};
        report.firstByteTotal = total;
        report.firstByteCompleted = total;
        ASSERT_TRUE(preferences->setString(key, report.encode()));
    }
    // Reads what was saved, not the notifier's state, so a change that was never written shows up.
    QStringList storedNames(const char* key) const {
        return namesOf(RadioPreferenceLists::readStations(*preferences, QString::fromLatin1(key)));
    }
};

TEST_F(RadioNotifierTest, AColdStartStoresHiResAndReplacesTheStarterList) {
    RadioNotifier& radio = make();
    // Before `initialize` the notifier already shows the starter list in the Russia mode;
    // `initialize` then finds no stored mode, picks Hi-Res and stores that choice.
    EXPECT_EQ(namesOf(radio.state().stations), QStringList{"Example Starter FLAC"});
    EXPECT_EQ(radio.state().mode, RadioMode::russia);
    runTask(radio.initialize());
    EXPECT_EQ(preferences->getString(prefs::radioLastMode.key()), QStringLiteral("hiRes"));
    EXPECT_EQ(radio.state().mode, RadioMode::hiRes);
    const QStringList hiRes = namesOf(radio.state().stations);
    EXPECT_TRUE(hiRes.contains(QStringLiteral("Example Hi-Res FLAC"))) << hiRes.join(", ").toStdString();
    EXPECT_FALSE(hiRes.contains(QStringLiteral("Example Starter FLAC")));
    // No report is stored here, so scan order stays off; the counterpart with a report is tested
    // below.
    EXPECT_FALSE(radio.state().useScanOrder);
    EXPECT_EQ(radio.state().networkProfile, QStringLiteral("wifi"));
}

TEST_F(RadioNotifierTest, AStoredModeThatIsNoModeSelectsHiRes) {
    ASSERT_TRUE(preferences->setString(prefs::radioLastMode.key(), QStringLiteral("jukebox")));
    RadioNotifier& radio = make();
    runTask(radio.initialize());
    EXPECT_EQ(radio.state().mode, RadioMode::hiRes);
}

TEST_F(RadioNotifierTest, AStoredReportWithoutTheScanOrderKeyTurnsScanOrderOn) {
    // The last profile must be stored too, since it tells the constructor which profile's report
    // to restore. Nothing is awaited in this test: the state is right as soon as `make` returns.
    ASSERT_TRUE(preferences->setString(prefs::radioLastNetworkProfileV1.key(), QStringLiteral("wifi")));
    storeReport(RadioPreferenceLists::scanSnapshotKey(QStringLiteral("wifi")), RadioNetworkKind::wifi, false, 7);
    RadioNotifier& radio = make();
    EXPECT_TRUE(radio.state().useScanOrder);
    EXPECT_EQ(radio.state().scanPhase, RadioScanPhase::completed);
    EXPECT_EQ(radio.state().scanFirstByteTotal, 7);
}

TEST_F(RadioNotifierTest, ALateWorldAnswerChangesNeitherTheStateNorTheCache) {
    // Replies are scripted in request order, so the slow one belongs to World, which is asked for
    // first. Russia answers at once while the World answer is still 600 ms away.
    mirror.script({ScriptedReply::json(directoryStations({{"Late World", "http://w.example/late"}}), 600ms),
                   ScriptedReply::json(directoryStations({{"Fresh Russia", "http://r.example/fresh"}}, "Russia"))});
    RadioNotifier& radio = make();
    // The task is kept alive but not awaited, so the World request is still pending when Russia is
    // selected.
    auto world = radio.selectMode(RadioMode::world);
    const Result<void> russia = runTask(radio.selectMode(RadioMode::russia));
    ASSERT_TRUE(russia.ok()) << russia.errorMessage();
    // Waits past the 600 ms delay, so the late answer has arrived by the time the state is
    // checked.
    spinFor(900ms);
    // Both requests reached the directory, so the World answer was discarded on arrival and not
    // simply never asked for.
    EXPECT_EQ(mirror.requests().size(), 2);
    EXPECT_EQ(radio.state().mode, RadioMode::russia);
    EXPECT_TRUE(namesOf(radio.state().stations).contains(QStringLiteral("Fresh Russia")));
    EXPECT_FALSE(namesOf(radio.state().stations).contains(QStringLiteral("Late World")));
    EXPECT_FALSE(preferences->getString(prefs::radioCatalogWorldV2.key()).has_value());
    EXPECT_TRUE(storedNames("radio_catalog_russia_v2").contains(QStringLiteral("Fresh Russia")));
}

TEST_F(RadioNotifierTest, RussiaWithTheDirectoryDownAndNoCacheKeepsThePinnedAndFallbackStations) {
    // Closing the server makes the refresh fail, and with no cache stored the list can come only
    // from the bundled assets.
    mirror.close();
    RadioNotifier& radio = make();
    ASSERT_TRUE(runTask(radio.selectMode(RadioMode::russia)).ok());
    const QList<RadioStation>& shown = radio.state().stations;
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front().id, kPinnedId);
    EXPECT_EQ(radio.state().visibleStations().front().id, kPinnedId);
    // Counted over the full list, because the pinned station could come in from more than one
    // source.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const RadioStation& s) { return s.id == kPinnedId; }), 1);
    EXPECT_TRUE(namesOf(shown).contains(QStringLiteral("Пример: Популярное")));
    EXPECT_TRUE(namesOf(shown).contains(QStringLiteral("Пример: Шансон")));
    EXPECT_FALSE(radio.state().errorMessage.has_value());
    EXPECT_FALSE(radio.state().isLoading);
    // The failure is not shown to the user while there are stations to play; it is kept in the
    // preferences instead.
    EXPECT_TRUE(preferences->getString(prefs::radioLastCatalogErrorV1.key()).has_value());
}

TEST_F(RadioNotifierTest, OnlyAnEmptyFirstListShowsTheRefreshError) {
    mirror.close();
    // Both bundled World lists become valid but empty arrays, so the first list has no stations
    // and no parse error is involved. They are replaced before `make`, which loads the built-in
    // stations.
    ASSERT_TRUE(QFile::remove(assetsDir.filePath(QStringLiteral("radio/world-verified.json"))));
    ASSERT_TRUE(QFile::remove(assetsDir.filePath(QStringLiteral("radio/artist-world-verified.json"))));
    QFile empty(assetsDir.filePath(QStringLiteral("radio/world-verified.json")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write("[]");
    // Closing flushes the buffered bytes; without it the bundle could read an empty file instead
    // of `[]`.
    empty.close();
    QFile emptyArtists(assetsDir.filePath(QStringLiteral("radio/artist-world-verified.json")));
    ASSERT_TRUE(emptyArtists.open(QIODevice::WriteOnly));
    emptyArtists.write("[]");
    emptyArtists.close();
    RadioNotifier& radio = make();
    // The call still reports success: a failed refresh is told through `errorMessage`, not through
    // the result.
    ASSERT_TRUE(runTask(radio.selectMode(RadioMode::world)).ok());
    EXPECT_TRUE(radio.state().stations.isEmpty());
    EXPECT_EQ(radio.state().errorMessage, L10n::current().catalogRefreshFailed());
}

TEST_F(RadioNotifierTest, ThePinnedStationStandsOnceAtTheTopWhenTheDirectoryRepeatsItsStream) {
    // The first entry has the pinned station's stream under another name and id. Duplicates are
    // found by stream, and the pinned entry is the one that stays.
    mirror.script({ScriptedReply::json(directoryStations(
        {{"Gelendzhik again", "https://stream.example.org/ru/pinned.mp3"}, {"Other", "http://r.example/other"}},
        "Russia"))});
    RadioNotifier& radio = make();
    ASSERT_TRUE(runTask(radio.selectMode(RadioMode::russia)).ok());
    const QStringList names = namesOf(radio.state().stations);
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(radio.state().stations.front().id, kPinnedId);
    EXPECT_FALSE(names.contains(QStringLiteral("Gelendzhik again")));
    EXPECT_TRUE(names.contains(QStringLiteral("Other")));
    // The refreshed list leaves the fallback stations out.
    EXPECT_FALSE(names.contains(QStringLiteral("Пример: Популярное")));
}

TEST_F(RadioNotifierTest, WorldShowsNoRussianStationFromTheCacheOrTheDirectory) {
    RadioStation cachedRussian = testStation(QStringLiteral("c1"), QStringLiteral("Cached Russian"));
    // The country is what marks this entry as Russian; without it, nothing here would keep it out
    // of World.
    cachedRussian.country = QStringLiteral("Russia");
    // The built-in list's stream under another name: the built-in station wins.
    RadioStation cachedTwin = testStation(QStringLiteral("c2"), QStringLiteral("Cached Twin"));
    cachedTwin.streamUrl = QStringLiteral("https://stream.example.org/world/classical.flac");
    ASSERT_TRUE(RadioPreferenceLists::saveStations(*preferences, prefs::radioCatalogWorldV2.key(),
                                                   {cachedRussian, cachedTwin}));
    // The 300 ms delay leaves time to look at the first list, built from the cache and the assets,
    // before the directory's answer replaces it.
    mirror.script({ScriptedReply::json(directoryStations({{"Directory Russian", "http://r.example/x"}}, "Russia"), 300ms)});
    RadioNotifier& radio = make();
    // Selecting a mode runs at once up to the network wait, so the loading flag and the first list
    // can be checked before the task is awaited.
    auto selecting = radio.selectMode(RadioMode::world);
    EXPECT_TRUE(radio.state().isLoading);
    QStringList first = namesOf(radio.state().stations);
    EXPECT_FALSE(first.contains(QStringLiteral("Cached Russian")));
    EXPECT_FALSE(first.contains(QStringLiteral("Cached Twin")));
    EXPECT_TRUE(first.contains(QStringLiteral("Example Classical")));
    // The directory answer passes through the same country filter as the cache.
    ASSERT_TRUE(runTask(std::move(selecting)).ok());
    EXPECT_FALSE(namesOf(radio.state().stations).contains(QStringLiteral("Directory Russian")));
}

// Warming belongs to favourites. Removing the plain one first shows that the warmed mark goes with
// its own station and not with any change to the list; the stored ids must follow as well.
TEST_F(RadioNotifierTest, RemovingAWarmedFavouriteUnwarmsIt) {
    RadioNotifier& radio = make();
    const RadioStation warmed = testStation(QStringLiteral("a"), QStringLiteral("A"));
    const RadioStation plain = testStation(QStringLiteral("b"), QStringLiteral("B"));
    radio.toggleFavorite(warmed);
    radio.toggleFavorite(plain);
    EXPECT_EQ(radio.toggleWarmup(warmed), RadioWarmupOutcome::added);
    EXPECT_EQ(preferences->getStringList(prefs::radioWarmedStationsV1.key()), QStringList{"a"});
    radio.toggleFavorite(plain);
    EXPECT_TRUE(radio.isWarmed(warmed));
    radio.toggleFavorite(warmed);
    EXPECT_FALSE(radio.isWarmed(warmed));
    EXPECT_EQ(preferences->getStringList(prefs::radioWarmedStationsV1.key()), QStringList{});
    EXPECT_TRUE(storedNames("radio_favorite_stations_v1").isEmpty());
}

TEST_F(RadioNotifierTest, AddCustomStationRefusesBadLinksAndReplacesTheSameLink) {
    RadioNotifier& radio = make();
    // The refused links have a scheme other than HTTP, no host, or no URL form at all. The last
    // case has a good link and fails on its blank name.
    const struct {
        const char* name;
        const char* link;
    } refused[] = {{"Mine", "ftp://radio.example/live"}, {"Mine", "http://"}, {"Mine", "not a link"}, {"  ", "http://radio.example/live"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.link);
        EXPECT_FALSE(radio.addCustomStation(QString::fromUtf8(c.name), QString::fromUtf8(c.link)).has_value());
    }
    // A refusal leaves the favourites as they were.
    EXPECT_TRUE(radio.state().favorites.isEmpty());
    radio.toggleFavorite(testStation(QStringLiteral("x"), QStringLiteral("X")));
    // The spaces around the link are trimmed before the id is derived from it, which is why the
    // clean link below gives the same id.
    const auto first = radio.addCustomStation(QStringLiteral("Mine"), QStringLiteral(" http://radio.example/live "));
    radio.toggleFavorite(testStation(QStringLiteral("y"), QStringLiteral("Y")));
    const auto again = radio.addCustomStation(QStringLiteral("Renamed"), QStringLiteral("http://radio.example/live"));
    ASSERT_TRUE(first && again);
    EXPECT_EQ(again->id, QStringLiteral("custom_") + sha1Hex(QStringLiteral("http://radio.example/live")));
    EXPECT_EQ(again->id, first->id);
    // The second addition replaces the first instead of adding an entry. The user's own station
    // stands ahead of X, although X was a favourite before it, while toggled favourites are
    // appended.
    EXPECT_EQ(namesOf(radio.state().favorites), (QStringList{"Renamed", "X", "Y"}));
    // Adding a station of one's own also switches to the favourites, where it can be seen.
    EXPECT_EQ(radio.state().mode, RadioMode::favorites);
    EXPECT_EQ(storedNames("radio_favorite_stations_v1"), (QStringList{"Renamed", "X", "Y"}));
}

TEST_F(RadioNotifierTest, FavouritesModeWithAQueryShowsTheSearchResults) {
    RadioNotifier& radio = make();
    radio.toggleFavorite(testStation(QStringLiteral("f"), QStringLiteral("Favourite Jazz")));
    ASSERT_TRUE(runTask(radio.selectMode(RadioMode::hiRes)).ok());
    ASSERT_TRUE(runTask(radio.selectMode(RadioMode::favorites)).ok());
    EXPECT_EQ(namesOf(radio.state().visibleStations()), QStringList{"Favourite Jazz"});
    // A query widens the view beyond the favourites: the one favourite does not match and drops
    // out, and the station found was never a favourite.
    runTask(radio.search(QStringLiteral("hi-res")));
    EXPECT_EQ(namesOf(radio.state().visibleStations()), QStringList{"Example Hi-Res FLAC"});
}

TEST_F(RadioNotifierTest, TheArtistShelfIsLoadedOnce) {
    RadioNotifier& radio = make();
    radio.selectGenre(RadioGenre::artist);
    // Selecting the genre returns before the shelf is loaded, so the loop has to run for a moment.
    spinFor(50ms);
    const QStringList loaded = namesOf(radio.state().artistStations);
    EXPECT_EQ(loaded.size(), 2);
    radio.selectGenre(RadioGenre::all);
    radio.selectGenre(RadioGenre::artist);
    spinFor(50ms);
    // A second load that appended its stations would leave four names here instead of two.
    EXPECT_EQ(namesOf(radio.state().artistStations), loaded);
}

TEST_F(RadioNotifierTest, EachNetworkProfileReadsOnlyItsOwnReport) {
    storeReport(RadioPreferenceLists::scanSnapshotKey(QStringLiteral("wifi")), RadioNetworkKind::wifi, false, 3);
    ASSERT_TRUE(preferences->setString(prefs::radioLastNetworkProfileV1.key(), QStringLiteral("wifi")));
    // Adds a tunnel beside the Wi-Fi, which makes the live profile `wifi+vpn` while the stored
    // last profile is still `wifi`.
    interfaces.append({QStringLiteral("tun0"), false, false, true});
    RadioNotifier& radio = make();
    // The constructor goes by the stored profile, so the Wi-Fi report is restored first; the
    // tunnel is noticed at the sync.
    EXPECT_EQ(radio.state().scanPhase, RadioScanPhase::completed);
    EXPECT_EQ(runTask(radio.syncNetworkProfile()), QStringLiteral("wifi+vpn"));
    // With no report for the new profile, the old results must be cleared, because timings taken
    // without the tunnel do not hold for it.
    EXPECT_EQ(radio.state().scanPhase, RadioScanPhase::idle);
    EXPECT_TRUE(radio.state().scanMeasurements.isEmpty());
    EXPECT_EQ(journal.last(), QString::fromUtf8("профиль сети: wifi+vpn — снимка радара нет"));
    // The new profile is stored even without a report, so the next start begins from it.
    EXPECT_EQ(preferences->getString(prefs::radioLastNetworkProfileV1.key()), QStringLiteral("wifi+vpn"));
    // Back on plain Wi-Fi its report returns.
    interfaces.removeLast();
    EXPECT_EQ(runTask(radio.syncNetworkProfile()), QStringLiteral("wifi"));
    EXPECT_EQ(radio.state().scanFirstByteTotal, 3);
    EXPECT_EQ(journal.last(), QString::fromUtf8("профиль сети: wifi — снимок радара поднят"));
}

TEST_F(RadioNotifierTest, TheLegacyReportServesOnlyItsOwnProfile) {
    // One old key holds a single report for whichever network it was taken on, so the profile is
    // checked against the network inside the report. Without a requested profile, any report is
    // accepted.
    storeReport(QStringLiteral("radio_scan_snapshot_v1"), RadioNetworkKind::ethernet, false, 4);
    const struct {
        std::optional<QString> profile;
        bool found;
    } cases[] = {{QStringLiteral("ethernet"), true}, {QStringLiteral("wifi"), false}, {std::nullopt, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile.value_or(QStringLiteral("none")).toStdString());
        EXPECT_EQ(RadioPreferenceLists::readScanReport(*preferences, c.profile).has_value(), c.found);
    }
}

TEST_F(RadioNotifierTest, AStoredFavouriteWithAWronglyTypedBitrateCostsOnlyItself) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const char* id : {"one", "bad", "two"}) list.push_back(testStation(QString::fromLatin1(id), QString::fromLatin1(id)).toJson());
    // Written out as 128.0, the bitrate stays a floating-point number after parsing. It is refused
    // for its type although its value is whole, and the neighbouring entries must survive.
    list[1]["bitrate"] = 128.0;
    ASSERT_TRUE(preferences->setString(prefs::radioFavoriteStationsV1.key(), QString::fromStdString(list.dump())));
    RadioNotifier& radio = make();
    EXPECT_EQ(namesOf(radio.state().favorites), (QStringList{"one", "two"}));
    // One journal line for one damaged entry, naming the field that was wrong.
    ASSERT_EQ(journal.size(), 1);
    EXPECT_TRUE(journal.front().contains(QStringLiteral("bitrate"))) << journal.front().toStdString();
    // The next change saves the list as it was read, so the damaged entry disappears from storage
    // too.
    radio.toggleFavorite(testStation(QStringLiteral("three"), QStringLiteral("three")));
    EXPECT_EQ(storedNames("radio_favorite_stations_v1"), (QStringList{"one", "two", "three"}));
}

TEST_F(RadioNotifierTest, TheDossierIsRestoredStoredAndFrozen) {
    RadioNotifier& radio = make();
    // The state hands out the dossier as const; the cast lets the test record an attempt directly,
    // without a player.
    playback::RadioPlayDossier& live = const_cast<playback::RadioPlayDossier&>(*radio.state().liveDossier);
    live.begin(QStringLiteral("http://radio.test/a"), QStringLiteral("wifi"));
    live.failed(QStringLiteral("http://radio.test/a"));
    // A begun and then failed attempt counts as one revision and is saved straight away, while the
    // frozen copy stays without it until it is frozen again.
    EXPECT_EQ(radio.state().dossierRevision, 1);
    EXPECT_TRUE(radio.state().frozenDossier->recordsOf(QStringLiteral("http://radio.test/a")).isEmpty());
    EXPECT_TRUE(preferences->getString(prefs::radioPlayDossierV1.key()).value_or(QString()).contains(QStringLiteral("radio.test/a")));
    radio.freezeDossier();
    // Freezing copies the live records over, so a view that sorts by the frozen copy changes at
    // this moment and not during playback.
    EXPECT_EQ(radio.state().frozenDossier->recordsOf(QStringLiteral("http://radio.test/a")).size(), 1);
}

// The groups follow from the ids, since the stations are given nothing else but a name. Within a
// group letter case does not decide: plain byte order would put Zeta ahead of beta.
TEST(RadioStateOrder, TheCatalogOrderPutsPinnedThenBuiltInThenTheRestEachByName) {
    RadioState state;
    state.mode = RadioMode::russia;
    state.stations = {testStation(QStringLiteral("dir-1"), QStringLiteral("alpha")),
                      testStation(QStringLiteral("torvelina_ru_b"), QStringLiteral("Zeta")),
                      testStation(QStringLiteral("torvelina_radio_pin"), QStringLiteral("Pinned")),
                      testStation(QStringLiteral("torvelina_ru_a"), QStringLiteral("beta")),
                      testStation(QStringLiteral("dir-2"), QStringLiteral("Able"))};
    EXPECT_EQ(namesOf(state.visibleStations()), (QStringList{"Pinned", "beta", "Zeta", "Able", "alpha"}));
    // The favourites keep their stored order.
    state.mode = RadioMode::favorites;
    // The same unsorted list serves as favourites, so any sorting in this mode would show as a
    // difference.
    state.favorites = state.stations;
    EXPECT_EQ(namesOf(state.visibleStations()), namesOf(state.stations));
}

}  // namespace
}  // namespace torvelina::radio
