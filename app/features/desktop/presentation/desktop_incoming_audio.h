#pragma once
// Files handed to the program (its command line, or a second start) become the player's queue:
// files arriving within 400 ms of each other form one batch, which replaces the queue and
// shows the player page. Playlist files play their entries; a library file keeps its stored
// tags; any other file plays under its name as an opened file. Files that cannot play are left
// out and named, with the reason, in one message; the rest play. One batch opens at a time:
// files arriving meanwhile form the next one, which starts as soon as the first is handed over.
// UI thread only.

#include "app/core/services/incoming_audio_service.h"
#include "app/features/desktop/data/incoming_batch.h"
#include "app/features/playback/domain/entities/track.h"
#include "platform/state/clock.h"
#include "platform/state/provider_container.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace torvelina {

// What a batch is handed to; the program's own comes from its providers.
struct IncomingHandoff {
    std::function<IncomingBatch(const QList<IncomingAudio>&)> buildBatch;
    // Completes once the saved output device has reached the engine.
    std::function<QCoro::Task<>()> outputReady;
    std::function<QCoro::Task<>(QList<playback::Track>)> setPlaylist;
    std::function<std::optional<QString>()> currentTrackId;
    std::function<void()> showPlayer;
    std::function<void(const QString&)> skippedNotice;

    static IncomingHandoff fromProviders(ProviderContainer& container);
};

class DesktopIncomingAudio : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kBatchDelay{400};

    // The program's: the channel of `messenger`, the player and the library of `container`.
    DesktopIncomingAudio(ProviderContainer& container, toolkit::BinaryMessenger& messenger,
                         QObject* parent = nullptr);
    // Without a messenger nothing arrives over the channel; files come through queueIncomingAudio.
    DesktopIncomingAudio(IncomingHandoff handoff, toolkit::BinaryMessenger* messenger, Clock& clock,
                         QObject* parent = nullptr);
    ~DesktopIncomingAudio() override;

    // Takes over the incoming-files channel and asks for the file the program was started with.
    void start();

    // Takes one file; false for an empty path. The batch opens 400 ms after the last file.
    bool queueIncomingAudio(const IncomingAudio& audio);

    void setSkippedNotice(std::function<void(const QString&)> notice) {
        handoff_.skippedNotice = std::move(notice);
    }
    const QList<IncomingAudio>& pending() const { return pending_; }
    bool opening() const { return opening_; }
    // The program's batch of `files` (library records, playlists, texts in the language in force).
    static IncomingBatch batchFromProviders(ProviderContainer& container, const QList<IncomingAudio>& files);

private:
    void openIncomingBatch();
    static QCoro::Task<> waitAndOpen(QPointer<DesktopIncomingAudio> self, Clock* clock,
                                     std::uint64_t generation);
    static QCoro::Task<> playBatch(QPointer<DesktopIncomingAudio> self, QList<playback::Track> tracks);

    IncomingHandoff handoff_;
    Clock& clock_;
    std::unique_ptr<IncomingAudioService> service_;
    QList<IncomingAudio> pending_;
    std::uint64_t debounceGeneration_ = 0;
    bool opening_ = false;
};

}  // namespace torvelina
