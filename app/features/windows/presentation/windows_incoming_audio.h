#pragma once
// Files handed to the program (its command line, or a second start) become the player's queue:
// files arriving within 400 ms of each other form one batch, which replaces the queue and
// shows the player page. A library file keeps its stored tags; any other file plays under its
// name as an opened file. Missing files and folders are skipped. UI thread only.

#include "app/core/services/incoming_audio_service.h"
#include "app/features/player/domain/entities/track.h"
#include "platform/state/provider_container.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>

namespace torvelina {

class WindowsIncomingAudio : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatchDelayMs = 400;

    WindowsIncomingAudio(ProviderContainer& container, toolkit::BinaryMessenger& messenger,
                         QObject* parent = nullptr);
    ~WindowsIncomingAudio() override;

    // Takes over the incoming-files channel and asks for the file the program was started with.
    void start();

    // Takes one file; false for an empty path. The batch opens 400 ms after the last file.
    bool queueIncomingAudio(const IncomingAudio& audio);
    // The tracks a batch plays: one per existing file, in arrival order.
    QList<player::Track> tracksOf(const QList<IncomingAudio>& batch) const;

private:
    void openIncomingBatch();
    static QCoro::Task<> playBatch(QPointer<WindowsIncomingAudio> self, QList<player::Track> tracks);

    ProviderContainer& container_;
    IncomingAudioService service_;
    QList<IncomingAudio> pending_;
    QTimer debounce_;
    bool opening_ = false;
};

}  // namespace torvelina
