/*
 * Keeps the process's one audio back-end and the players it owns, keyed by id. Filter and device
 * choices live in static settings, so they can be set before any back-end or player exists; the
 * setters store the value first, then pass it to the running players if this back-end is the
 * registered one. Creation decides whether a player goes unfiltered, and that mark later keeps
 * filter changes away from it. Disposal takes a player out of the map before releasing it.
 */
#include "app/mpv_audio_backend/mpv_audio_backend.h"

#include "app/audio_player/audio_player_errors.h"

#include "platform/toolkit/method_call_outcome.h"

#include <cmath>
#include <stdexcept>  // std::invalid_argument: a gain out of range is the caller's mistake

namespace torvelina::mpv {

Q_LOGGING_CATEGORY(mpvAudioBackendLog, "MpvAudioBackend")

namespace {

MpvAudioBackend* theBackend = nullptr;

// The refusal in the words the player channel has always used for it.
Error platformError(const QString& message) {
    return audio::audioPlayerError(
        audio::AudioPlayerErrorKind::platform,
        toolkit::describeMethodError(toolkit::MethodError{"error", message.toStdString(), {}}));
}

// The tasks already run side by side (they start when created); waits for all of them and
// reports the first failure.
QCoro::Task<Result<void>> whenAll(std::vector<QCoro::Task<Result<void>>> tasks) {
    // Later tasks are awaited even after a failure, so none is still running when the caller gets
    // the answer.
    Result<void> first;
    for (auto& task : tasks) {
        const Result<void> done = co_await std::move(task);
        if (first.ok() && !done.ok()) first = done;
    }
    co_return first;
}

}  // namespace

MpvAudioBackend* MpvAudioBackend::ensureRegistered() {
    // Repeat calls return the same object without registering again, so a platform registered
    // since then is not displaced.
    if (!theBackend) {
        theBackend = new MpvAudioBackend();  // lives for the process
        audio::registerAudioPlayerPlatform(theBackend);
    }
    return theBackend;
}

Result<MpvAudioBackend*> MpvAudioBackend::ensureInitialized() {
    // Registration comes first and stands even when the library step below fails.
    ensureRegistered();
    TORVELINA_TRY(MpvLibrary::instance());
    return theBackend;
}

MpvAudioBackend* MpvAudioBackend::instance() { return theBackend; }

Result<void> MpvAudioBackend::checkAudioFilterGain(double gainDb) {
    // Both ends are allowed: 0.0 and -150.0 pass, 0.5 is refused. NaN needs the finite check, as
    // it would slip through both comparisons.
    if (!std::isfinite(gainDb) || gainDb > 0.0 || gainDb < -150.0)
        return Error("Invalid argument (gainDb): " + std::to_string(gainDb));
    return {};
}

QCoro::Task<Result<void>> MpvAudioBackend::setAudioFilter(QString filter, double gainDb) {
    // Checked before anything is stored, so a refused gain leaves the current filter as it was.
    // The exception reaches the caller when the task is awaited.
    if (const Result<void> checked = checkAudioFilterGain(gainDb); !checked)
        throw std::invalid_argument(checked.errorMessage());
    audioFilter = filter.trimmed();
    audioFilterGainDb = gainDb;
    if (!theBackend || audio::registeredAudioPlayerPlatform() != theBackend) co_return Result<void>{};
    // Tasks are gathered before the first wait, so the map is not walked across a suspension in
    // which players may come or go.
    std::vector<QCoro::Task<Result<void>>> tasks;
    for (auto& [id, player] : theBackend->players_)
        if (!theBackend->unfilteredPlayerIds_.contains(id))
            tasks.push_back(player->setAudioFilter(audioFilter, audioFilterGainDb));
    co_return co_await whenAll(std::move(tasks));
}

QCoro::Task<> MpvAudioBackend::setAudioDevice(QString deviceId) {
    // A blank id becomes empty, which createPlayer takes as no device to set.
    audioDevice = deviceId.trimmed();
    if (!theBackend || audio::registeredAudioPlayerPlatform() != theBackend) co_return;
    std::vector<QCoro::Task<>> tasks;
    for (auto& [id, player] : theBackend->players_) tasks.push_back(player->setAudioDevice(audioDevice));
    for (auto& task : tasks) co_await std::move(task);
}

MpvPlayer* MpvAudioBackend::player(const QString& id) const {
    const auto found = players_.find(id);
    return found == players_.end() ? nullptr : found->second.get();
}

QCoro::Task<Result<audio::PlatformPlayer*>> MpvAudioBackend::createPlayer(QString id) {
    if (players_.count(id))
        co_return platformError(QStringLiteral("Player ") + id + QStringLiteral(" already exists!"));
    qCDebug(mpvAudioBackendLog).noquote() << "instantiating new player " + id;
    // Ids on the always list use up no slot. With one slot left, the first other id goes
    // unfiltered and the next gets the equalizer.
    if (unfilteredPlayerIdsAlways.contains(id)) {
        unfilteredPlayerIds_.insert(id);
    } else if (unfilteredPlayerSlots > 0) {
        --unfilteredPlayerSlots;
        unfilteredPlayerIds_.insert(id);
    }
    const MpvPlayer::Filtering filtering =
        unfilteredPlayerIds_.contains(id) ? MpvPlayer::Filtering::none : MpvPlayer::Filtering::equalizer;
    Result<std::unique_ptr<MpvPlayer>> created = MpvPlayer::create(id, filtering);
    if (!created.ok()) {
        unfilteredPlayerIds_.remove(id);
        co_return platformError(QString::fromStdString(created.errorMessage()));
    }
    MpvPlayer* player = created.value().get();
    // Stored before the wait for readiness, so a second request for the same id meanwhile is
    // refused.
    players_.emplace(id, std::move(created).value());
    co_await player->ready();
    if (!audioDevice.isEmpty()) co_await player->setAudioDevice(audioDevice);
    qCDebug(mpvAudioBackendLog).noquote()
        << "player ready! (players: " + QString::number(players_.size()) + ")";
    co_return player;
}

QCoro::Task<Result<void>> MpvAudioBackend::disposePlayer(QString id) {
    qCDebug(mpvAudioBackendLog).noquote() << "disposing player " + id;
    if (disposals_.contains(id)) {
        qCDebug(mpvAudioBackendLog) << "disposePlayer() called more than once!";
        // Held as a copy because the first call removes the entry once it finishes.
        const audio::Completer<> disposal = disposals_.value(id);
        co_await disposal;
        co_return Result<void>{};
    }
    const auto found = players_.find(id);
    if (found == players_.end())
        co_return platformError(QStringLiteral("Player ") + id + QStringLiteral(" doesn't exist."));
    // Ownership moves here, so lookups by id find nothing from now on and the player is destroyed
    // when this coroutine ends.
    std::unique_ptr<MpvPlayer> player = std::move(found->second);
    players_.erase(found);
    unfilteredPlayerIds_.remove(id);
    audio::Completer<> release;
    disposals_.insert(id, release);
    player->release();  // terminating the handle is synchronous
    release.complete();
    co_await release;
    disposals_.remove(id);
    qCDebug(mpvAudioBackendLog).noquote() << "player " + id + " disposed!";
    co_return Result<void>{};
}

QCoro::Task<> MpvAudioBackend::disposeAllPlayers() {
    if (players_.empty()) co_return;
    auto players = std::move(players_);
    // A moved-from map is valid but not guaranteed empty, hence the explicit clear.
    players_.clear();
    unfilteredPlayerIds_.clear();
    for (auto& [id, player] : players) player->release();
    co_return;
}

}  // namespace torvelina::mpv
