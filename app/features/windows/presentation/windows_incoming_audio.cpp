/*
 * Collects files handed over one at a time and plays them as batches. Each accepted file joins
 * pending_ and restarts the debounce timer; when it fires, openIncomingBatch turns the list into
 * tracks and playBatch hands them to the player. opening_ lets one batch run at a time, and files
 * arriving meanwhile wait in pending_ until that batch ends. Coroutines hold the object through
 * QPointer, because it can be destroyed while they are suspended.
 */
#include "app/features/windows/presentation/windows_incoming_audio.h"

#include "app/core/localization/l10n.h"
#include "app/core/navigation/navigation_index.h"
#include "app/features/library/presentation/providers/library_box_providers.h"
#include "app/features/player/presentation/providers/player_providers.h"
#include "app/features/windows/presentation/providers/windows_bit_perfect_provider.h"
#include "platform/state/async_tasks.h"

#include <QFileInfo>
#include <QPointer>

namespace torvelina {
namespace {

// Gives false once the object is gone, so a late delivery from the channel touches nothing.
QCoro::Task<bool> takeIncoming(QPointer<WindowsIncomingAudio> self, IncomingAudio audio) {
    co_return self && self->queueIncomingAudio(audio);
}

QCoro::Task<> startService(IncomingAudioService* service, IncomingAudioService::Callback callback) {
    co_await service->initialize(std::move(callback));
}

}  // namespace

WindowsIncomingAudio::WindowsIncomingAudio(ProviderContainer& container, toolkit::BinaryMessenger& messenger,
                                           QObject* parent)
    : QObject(parent), container_(container), service_(messenger) {
    // Single shot, so each quiet period opens one batch instead of firing repeatedly.
    debounce_.setSingleShot(true);
    debounce_.setInterval(kBatchDelayMs);
    connect(&debounce_, &QTimer::timeout, this, &WindowsIncomingAudio::openIncomingBatch);
}

WindowsIncomingAudio::~WindowsIncomingAudio() { service_.dispose(); }

void WindowsIncomingAudio::start() {
    QPointer<WindowsIncomingAudio> self(this);
    // The channel object outlives the request: the service shares it with the pending call.
    startDetached(startService(&service_, [self](IncomingAudio audio) { return takeIncoming(self, audio); }),
                  "taking the files the program was given");
}

bool WindowsIncomingAudio::queueIncomingAudio(const IncomingAudio& audio) {
    if (audio.uri.isEmpty()) return false;
    pending_.push_back(audio);
    // Starting a running timer restarts it: files at 0, 300 and 600 ms open together at 1000 ms.
    debounce_.start();
    return true;
}

QList<player::Track> WindowsIncomingAudio::tracksOf(const QList<IncomingAudio>& batch) const {
    QList<player::Track> tracks;
    for (const IncomingAudio& audio : batch) {
        const QFileInfo file(audio.uri);
        // isFile is false for folders and missing paths alike.
        if (!file.isFile()) continue;
        const QString path = file.absoluteFilePath();
        try {
            const library::TrackBox& box = container_.read(library::trackBoxProvider);
            // The absolute path is the box key, so a relative argument still finds its library
            // entry.
            if (const auto stored = box->get(store::BoxKey(path)); stored && *stored) {
                tracks.push_back((*stored)->toEntity());
                continue;
            }
        } catch (const std::exception&) {
            // Without the track box every file plays as an opened file.
        }
        player::Track track;
        track.id = path;
        track.title = audio.title;
        // In the language the file was opened in.
        track.artist = L10n::current().unknownArtist();
        track.album = L10n::current().openedFile();
        track.filePath = path;
        tracks.push_back(track);
    }
    return tracks;
}

void WindowsIncomingAudio::openIncomingBatch() {
    // If the timer fires while a batch is opening, the files stay in pending_ and Done picks them
    // up.
    if (opening_ || pending_.isEmpty()) return;
    opening_ = true;
    // Emptying pending_ here keeps this batch apart from files that arrive later.
    const QList<player::Track> tracks = tracksOf(std::exchange(pending_, {}));
    if (tracks.isEmpty()) {
        opening_ = false;
        if (!pending_.isEmpty()) openIncomingBatch();
        return;
    }
    startDetached(playBatch(QPointer<WindowsIncomingAudio>(this), tracks), "opening the files handed over");
}

QCoro::Task<> WindowsIncomingAudio::playBatch(QPointer<WindowsIncomingAudio> self,
                                              QList<player::Track> tracks) {
    // The destructor runs on every way out of the coroutine, exceptions included, so opening_
    // cannot stay set and block later batches.
    struct Done {
        QPointer<WindowsIncomingAudio> self;
        ~Done() {
            if (!self) return;
            self->opening_ = false;
            // Files that arrived meanwhile form the next batch at once.
            if (!self->pending_.isEmpty()) self->openIncomingBatch();
        }
    } done{self};
    // The saved output device goes to the engine before the first track plays.
    auto ready = self->container_.notifier(windowsBitPerfectProvider).outputReady();
    co_await ready;
    // The object may have been destroyed during the wait, so self is tested again after each
    // co_await.
    if (!self) co_return;
    auto play = self->container_.notifier(player::playerProvider).setPlaylist(tracks);
    co_await play;
    if (!self) co_return;
    // The page changes only if the batch's first track is the current one; tracks is never empty
    // here, as openIncomingBatch returns early for an empty batch.
    const auto& current = self->container_.read(player::playerProvider).currentTrack();
    if (current && current->id == tracks.front().id)
        self->container_.notifier(navigationIndexProvider).set(1);
}

}  // namespace torvelina
