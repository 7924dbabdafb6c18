#include "app/features/radio/presentation/providers/play_radio_station.h"

#include "app/core/localization/l10n.h"
#include "app/core/storage/preference_keys.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "platform/state/async_tasks.h"

#include <coroutine>
#include <vector>

namespace torvelina::radio {

namespace {

using Stations = QList<RadioStation>;

// The directory's answer on stand-ins, awaited by the quick wait and by the late hand-over alike.
struct FallbackAnswer {
    std::optional<Stations> stations;
    std::vector<std::coroutine_handle<>> waiters;

    // Stores the answer before resuming anyone, since await_resume reads it. The waiter list is
    // emptied first, so a resumed coroutine cannot change the list being walked.
    void give(Stations answer) {
        stations = std::move(answer);
        for (auto waiter : std::exchange(waiters, {})) waiter.resume();
    }
    struct Wait {
        FallbackAnswer* answer;
        // With the answer already there the caller must not suspend: give() runs once, and nothing
        // would resume it afterwards.
        bool await_ready() const noexcept { return answer->stations.has_value(); }
        void await_suspend(std::coroutine_handle<> caller) { answer->waiters.push_back(caller); }
        Stations await_resume() const { return *answer->stations; }
    };
};

QCoro::Task<> askForFallbacks(std::shared_ptr<void> alive, RadioNotifier* radio, RadioStation station,
                              std::shared_ptr<FallbackAnswer> answer) {
    (void)alive;
    auto asking = radio->adaptiveFallbacks(std::move(station));
    answer->give(co_await asking);
}

// Wait holds a raw pointer; this coroutine's own shared_ptr keeps the answer in existence while it
// is suspended.
QCoro::Task<Stations> fallbackAnswerOf(std::shared_ptr<FallbackAnswer> answer) {
    co_return co_await FallbackAnswer::Wait{answer.get()};
}

QStringList streamUrlsOf(const Stations& stations) {
    QStringList urls;
    for (const RadioStation& station : stations) urls << station.streamUrl;
    return urls;
}

// Late stand-ins reach the player only while the station is still its current track. The
// container may be gone by then: only the player, kept alive, is touched.
QCoro::Task<> handOverLateFallbacks(std::shared_ptr<void> playerAlive, playback::PlayerNotifier* player,
                                    QString trackId, std::shared_ptr<FallbackAnswer> answer) {
    (void)playerAlive;
    auto late = fallbackAnswerOf(answer);
    const Stations stations = co_await late;
    // An empty answer is a normal end: there is nothing to add.
    if (stations.isEmpty() || player->disposed()) co_return;
    player->addRadioFallbackCandidates(trackId, streamUrlsOf(stations));
}

void keepLastStation(ProviderContainer& reader, const RadioStation& station) {
    // Failing to keep it only costs the replay at the next start.
    try {
        const auto preferences = reader.read(sharedPreferencesProvider);
        if (preferences)
            preferences->setString(prefs::lastRadioStation.key(), QString::fromStdString(station.toJson().dump()));
    } catch (const std::exception&) {
    }
}

}  // namespace

// The "radio_" prefix makes station "42" the track "radio_42". playRadioStationRead builds the
// same id for its final comparison, so both places must change together.
playback::Track radioTrackFor(const RadioStation& station, const QStringList& fallbackUrls) {
    playback::Track track;
    track.id = QStringLiteral("radio_") + station.id;
    track.title = station.name;
    const QString country = station.displayCountry();
    track.artist = country.isEmpty() ? L10n::current().internetRadio() : country;
    const QString summary = station.technicalSummary();
    track.album = summary.isEmpty() ? L10n::current().liveBroadcast() : summary;
    track.filePath = station.streamUrl;
    track.alternateStreamUrls = station.alternateStreamUrls;
    track.adaptiveFallbackPaths = fallbackUrls;
    track.isHls = station.isHls;
    track.durationInSeconds = 0;
    track.albumArtPath = station.faviconUrl;
    return track;
}

// Only a warmed station sets a prebuffer; for others it stays nullopt.
RadioQueueRequest radioQueueRequest(const RadioStation& station, const QStringList& fallbackUrls, bool warmed) {
    RadioQueueRequest request{radioTrackFor(station, fallbackUrls), std::nullopt};
    if (warmed) request.prebuffer = std::chrono::duration_cast<std::chrono::microseconds>(kWarmedPrebuffer);
    return request;
}

QCoro::Task<bool> playRadioStationRead(ProviderContainer& reader, RadioStation station) {
    RadioNotifier& radio = reader.notifier(radioProvider);
    // Held in this coroutine's frame, so the notifier can still be asked disposed() after a wait.
    auto alive = radio.keepAlive();
    auto session = radio.beginPlaySession(station);
    co_await session;
    if (radio.disposed()) co_return false;

    auto answer = std::make_shared<FallbackAnswer>();
    startDetached(askForFallbacks(alive, &radio, station, answer), "asking for station fallbacks");
    auto quickWait = withTimeout(fallbackAnswerOf(answer), kQuickFallbackWait);
    // A timeout and an empty answer both become an empty list here.
    const Stations quick = (co_await quickWait).value_or(Stations{});
    if (radio.disposed()) co_return false;

    const QString trackId = QStringLiteral("radio_") + station.id;
    startDetached(radio.recordClick(station), "counting a station's play");
    keepLastStation(reader, station);
    // trackId is kept separately because the track is moved out of this request below.
    RadioQueueRequest request = radioQueueRequest(station, streamUrlsOf(quick), radio.isWarmed(station));

    auto& player = reader.notifier(playback::playerProvider);
    auto playerAlive = player.keepAlive();
    auto load = player.setPlaylist({std::move(request.track)}, 0, request.prebuffer);
    co_await load;
    // The program may have closed meanwhile, taking the container with it.
    if (player.disposed()) co_return false;

    // Covers both empty cases: after a timeout the task waits on, while an answer that was already
    // empty makes it end at once.
    if (quick.isEmpty())
        startDetached(handOverLateFallbacks(playerAlive, &player, trackId, answer), "late station fallbacks");
    // Another station may have been started during the load, so the id is compared instead of
    // assuming success.
    const auto& current = player.state().currentTrack();
    co_return current && current->id == trackId;
}

QCoro::Task<bool> playRadioStation(ProviderContainer* container, RadioStation station) {
    co_return co_await playRadioStationRead(*container, std::move(station));
}

}  // namespace torvelina::radio
