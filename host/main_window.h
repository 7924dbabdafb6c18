#pragma once
// The host's one window: hosts the toolkit's view, creates the host's channels when the window is
// created (and releases them in reverse order), and takes the single-instance hand-over messages.

#include "host/audio_decoder_channel.h"
#include "host/audio_engine_channel.h"
#include "host/incoming_audio_channel.h"
#include "host/media_session_channel.h"
#include "host/qt_window_mode_host.h"
#include "host/top_level_window.h"
#include "host/window_mode_bridge.h"
#include "platform/toolkit/toolkit_engine.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace host {

class MainWindow : public TopLevelWindow {
    Q_OBJECT
public:
    explicit MainWindow(toolkit::ToolkitProject project,
                        WindowPlacementStore placementStore = WindowPlacementStore());
    ~MainWindow() override;

    // Start-up files (and hand-overs that arrive before the incoming-files channel exists).
    void setPendingPaths(QStringList paths) { pendingPaths_ = std::move(paths); }
    const QStringList& pendingPaths() const { return pendingPaths_; }

    // A tagged copy-data message from a second start; returns the answer (1 for a hand-over).
    std::uint8_t handleCopyData(std::uint32_t tag, const QByteArray& data);

    // Called once the window is shown after the first frame (used by start-up checks).
    void setShownCallback(std::function<void()> callback) { shown_ = std::move(callback); }

    toolkit::ToolkitEngine* toolkitEngine() const { return engine_.get(); }
    IncomingAudioChannel* incomingChannel() const { return incomingChannel_.get(); }

protected:
    torvelina::Result<void> onCreate() override;
    void onDestroy() override;

private:
    void deliverPath(const QString& path);
    void bringToFront();
    void releaseChannels();

    toolkit::ToolkitProject project_;
    std::unique_ptr<toolkit::ToolkitEngine> engine_;
    // Created in this order when the window is created, released in reverse order.
    std::unique_ptr<AudioDecoderChannel> decoderChannel_;  // the audio decoder plug-in's native half
    std::unique_ptr<AudioEngineChannel> engineChannel_;
    std::unique_ptr<QtWindowModeHost> windowModeHost_;
    std::unique_ptr<WindowModeBridge> windowModeBridge_;
    std::unique_ptr<toolkit::MethodChannel> windowModeChannel_;
    std::unique_ptr<IncomingAudioChannel> incomingChannel_;
    std::unique_ptr<MediaSessionChannel> mediaSessionChannel_;
    QStringList pendingPaths_;
    std::function<void()> shown_;
};

}  // namespace host
