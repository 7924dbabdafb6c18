/*
 * Collects audio files handed to the program and plays them as one queue. Each file goes into
 * `pending_` and restarts a short wait; when the wait passes undisturbed, openIncomingBatch builds
 * the tracks and playBatch sets them as the playlist once the output is ready. `opening_` lets one
 * batch through at a time, and files arriving meanwhile wait for the next. IncomingHandoff holds
 * the calls into the rest of the program, so this class reaches the player only through them.
 * Coroutines hold the object by QPointer and check it after each wait.
 */
#include "app/features/desktop/presentation/desktop_incoming_audio.h"

#include "app/core/localization/l10n.h"
#include "app/core/logging/ignored_failure.h"
#include "app/core/navigation/navigation_index.h"
#include "app/features/desktop/data/incoming_playlist_tracks.h"
#include "app/features/library/presentation/providers/library_box_providers.h"
#include "app/features/output/presentation/providers/bit_perfect_provider.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "platform/state/async_tasks.h"

#include <QDir>

namespace torvelina {
namespace {

// Answers false once the object is gone, so a late file is refused instead of reaching a destroyed
// receiver.
QCoro::Task<bool> takeIncoming(QPointer<DesktopIncomingAudio> self, IncomingAudio audio) {
    co_return self && self->queueIncomingAudio(audio);
}

// The callback is taken by value so that it lives in the coroutine's frame while initialization is
// pending.
QCoro::Task<Result<void>> startService(IncomingAudioService* service,
                                       IncomingAudioService::Callback callback) {
    co_return co_await service->initialize(std::move(callback));
}

QCoro::Task<> waitForOutput(ProviderContainer* container) {
    auto ready = container->notifier(bitPerfectProvider).outputReady();
    co_await ready;
}

QCoro::Task<> replaceQueue(ProviderContainer* container, QList<playback::Track> tracks) {
    auto play = container->notifier(playback::playerProvider).setPlaylist(std::move(tracks));
    co_await play;
}

}  // namespace

IncomingBatch DesktopIncomingAudio::batchFromProviders(ProviderContainer& container,
                                                       const QList<IncomingAudio>& files) {
    IncomingBatchSources sources;
    ProviderContainer* c = &container;
    sources.storedTrack = [c](const QString& path) -> std::optional<playback::Track> {
        // The provider container's read throws when start-up provided no track box (screens built
        // without a library): the file then plays as an opened one.
        try {
            const library::TrackBox& box = c->read(library::trackBoxProvider);
            // Both the lookup result and the entry inside it can be empty; either way the search
            // ends in nullopt below.
            if (const auto stored = box->get(store::BoxKey(path)); stored && *stored)
                return (*stored)->toEntity();
        } catch (const std::exception&) {
            logIgnoredFailure(QStringLiteral("Incoming files: reading the library's track box"),
                              QStringLiteral("the file plays as an opened file"));
        }
        return std::nullopt;
    };
    sources.playlistTracks = [](const QString& path) {
        return incomingPlaylistTracks(path, L10n::current());
    };
    // In the language the files were opened in.
    return buildIncomingBatch(files, QDir::currentPath(), sources, L10n::current());
}

IncomingHandoff IncomingHandoff::fromProviders(ProviderContainer& container) {
    // The callbacks keep this plain pointer, so the container must outlive the handoff and the
    // coroutines started through it.
    ProviderContainer* c = &container;
    IncomingHandoff handoff;
    handoff.buildBatch = [c](const QList<IncomingAudio>& files) {
        return DesktopIncomingAudio::batchFromProviders(*c, files);
    };
    handoff.outputReady = [c] { return waitForOutput(c); };
    handoff.setPlaylist = [c](QList<playback::Track> tracks) { return replaceQueue(c, std::move(tracks)); };
    handoff.currentTrackId = [c]() -> std::optional<QString> {
        const auto& current = c->read(playback::playerProvider).currentTrack();
        return current ? std::optional<QString>(current->id) : std::nullopt;
    };
    handoff.showPlayer = [c] { c->notifier(navigationIndexProvider).set(1); };
    return handoff;
}

DesktopIncomingAudio::DesktopIncomingAudio(ProviderContainer& container, toolkit::BinaryMessenger& messenger,
                                           QObject* parent)
    : DesktopIncomingAudio(IncomingHandoff::fromProviders(container), &messenger, Clock::system(), parent) {}

DesktopIncomingAudio::DesktopIncomingAudio(IncomingHandoff handoff, toolkit::BinaryMessenger* messenger,
                                           Clock& clock, QObject* parent)
    : QObject(parent), handoff_(std::move(handoff)), clock_(clock) {
    // Without a messenger there is no service and start() does nothing, but queueIncomingAudio
    // still works when called directly.
    if (messenger) service_ = std::make_unique<IncomingAudioService>(*messenger);
}

DesktopIncomingAudio::~DesktopIncomingAudio() {
    // Pending files are dropped; the channel's handler goes with us.
    if (service_) service_->dispose();
}

void DesktopIncomingAudio::start() {
    if (!service_) return;
    // The callback captures a QPointer, not `this`, because it may be called after the object is
    // destroyed.
    QPointer<DesktopIncomingAudio> self(this);
    // The channel object outlives the request: the service shares it with the pending call.
    startDetached(
        startService(service_.get(), [self](IncomingAudio audio) { return takeIncoming(self, audio); }),
        "taking the files the program was given");
}

// The result tells whether the file was accepted, not whether it will play: only an empty URI is
// refused here, while unusable files are sorted out when the batch is built.
bool DesktopIncomingAudio::queueIncomingAudio(const IncomingAudio& audio) {
    if (audio.uri.isEmpty()) return false;
    pending_.push_back(audio);
    // A batch starts 400 ms after the last of a run of files, however long the run.
    startDetached(waitAndOpen(QPointer<DesktopIncomingAudio>(this), &clock_, ++debounceGeneration_),
                  "waiting for more files");
    return true;
}

// The clock comes as its own pointer, and it must outlive the wait.
QCoro::Task<> DesktopIncomingAudio::waitAndOpen(QPointer<DesktopIncomingAudio> self, Clock* clock,
                                                std::uint64_t generation) {
    auto wait = clock->delay(std::chrono::duration_cast<std::chrono::milliseconds>(kBatchDelay));
    co_await wait;
    // Every new file raises the generation, so only the newest wait passes. Files at 0, 300 and
    // 600 ms start three waits, and the last one opens all three files at 1000 ms.
    if (!self || self->debounceGeneration_ != generation) co_return;
    self->openIncomingBatch();
}

void DesktopIncomingAudio::openIncomingBatch() {
    // A call during an open batch leaves the files in `pending_`; the end of that batch picks them
    // up.
    if (opening_ || pending_.isEmpty()) return;
    // Set before the handoff is called, so that a call arriving from inside it stops at the check
    // above.
    opening_ = true;
    IncomingBatch batch =
        handoff_.buildBatch ? handoff_.buildBatch(std::exchange(pending_, {})) : IncomingBatch{};
    if (!batch.skipped.isEmpty() && handoff_.skippedNotice)
        handoff_.skippedNotice(incomingSkippedMessage(batch.skipped, L10n::current()));
    // With nothing to play, playBatch never runs, so the flag it would release has to be released
    // here.
    if (batch.tracks.isEmpty()) {
        opening_ = false;
        if (!pending_.isEmpty()) openIncomingBatch();
        return;
    }
    // The list is not empty at this point, which playBatch relies on when it reads the first
    // track.
    startDetached(playBatch(QPointer<DesktopIncomingAudio>(this), std::move(batch.tracks)),
                  "opening the files handed over");
}

QCoro::Task<> DesktopIncomingAudio::playBatch(QPointer<DesktopIncomingAudio> self,
                                              QList<playback::Track> tracks) {
    // Releases `opening_` in a destructor so that every way out, early returns and exceptions
    // included, lets the next batch start. It runs after the page switch at the end, so the next
    // batch cannot begin before that.
    struct Done {
        QPointer<DesktopIncomingAudio> self;
        ~Done() {
            if (!self) return;
            self->opening_ = false;
            // Files that arrived meanwhile form the next batch at once.
            if (!self->pending_.isEmpty()) self->openIncomingBatch();
        }
    } done{self};
    // The saved output device goes to the engine before the first track plays.
    if (self->handoff_.outputReady) {
        auto ready = self->handoff_.outputReady();
        co_await ready;
    }
    // The object may have been destroyed during the wait; the player's queue is then left alone.
    if (!self) co_return;
    // Copied now because the list is moved away in the next step; the id is needed afterwards to
    // recognise the track.
    const QString first = tracks.front().id;
    auto play = self->handoff_.setPlaylist(std::move(tracks));
    co_await play;
    if (!self) co_return;
    // Another request may have overtaken this one in the player: then the page stays.
    if (self->handoff_.currentTrackId && self->handoff_.currentTrackId() == first &&
        self->handoff_.showPlayer)
        self->handoff_.showPlayer();
}

}  // namespace torvelina
