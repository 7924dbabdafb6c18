#include "host/main_window.h"

#include "host/hand_over_messages.h"
#include "host/native_engine_operations.h"
#include "host/process_identity.h"
#include "host/window_mode_channel.h"

#include <utility>

#include <QLayout>
#include <QMetaObject>

namespace host {

MainWindow::MainWindow(toolkit::ToolkitProject project, WindowPlacementStore placementStore)
    : TopLevelWindow(std::move(placementStore)), project_(std::move(project)) {}

MainWindow::~MainWindow() { releaseChannels(); }

torvelina::Result<void> MainWindow::onCreate() {
    setProperty(kWindowPropertyName.data(), true);
    engine_ = std::make_unique<toolkit::ToolkitEngine>(project_);
    // Every channel answers before the application runs: anything that turns the event loop
    // while it starts would otherwise deliver its first calls (the files of this start among
    // them) to no one, and they are not asked again.
    auto& messenger = engine_->messenger();
    // The one plug-in whose native half this program carries: waveforms of files.
    decoderChannel_ = std::make_unique<AudioDecoderChannel>(messenger);
    engineChannel_ =
        std::make_unique<AudioEngineChannel>(messenger, std::make_unique<NativeEngineOperations>());
    windowModeHost_ = std::make_unique<QtWindowModeHost>(this, engine_.get());
    windowModeBridge_ = std::make_unique<WindowModeBridge>(*windowModeHost_);
    windowModeChannel_ =
        std::make_unique<toolkit::MethodChannel>(messenger, QString::fromLatin1(kWindowModeChannelName));
    windowModeChannel_->setMethodCallHandler(
        [bridge = windowModeBridge_.get()](const toolkit::MethodCall& call,
                                           std::unique_ptr<toolkit::MethodResult> result) {
            handleWindowModeCall(*bridge, call, std::move(result));
        });
    incomingChannel_ = std::make_unique<IncomingAudioChannel>(messenger);
    for (const QString& path : std::exchange(pendingPaths_, {})) incomingChannel_->addFile(path);
    mediaSessionChannel_ = std::make_unique<MediaSessionChannel>(messenger, [this] { bringToFront(); });
    if (auto started = engine_->run(this); !started) {
        releaseChannels();
        return started;
    }

    setChildContent(engine_->view());
    engine_->setNextFrameCallback([this] {
        showWindow();
        if (shown_) shown_();
    });
    // The window stays hidden until the view has drawn its first frame: draw that frame off
    // screen once the event loop runs (a hidden widget is never painted otherwise).
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!engine_ || !engine_->view()) return;
            if (layout()) layout()->activate();
            (void)engine_->view()->grab();
        },
        Qt::QueuedConnection);
    return {};
}

std::uint8_t MainWindow::handleCopyData(std::uint32_t tag, const QByteArray& data) {
    const std::optional<QString> path = handover::pathOf(tag, data);
    if (!path) return 0;
    if (!path->isEmpty()) deliverPath(*path);
    bringToFront();
    return 1;
}

void MainWindow::bringToFront() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void MainWindow::deliverPath(const QString& path) {
    if (incomingChannel_)
        incomingChannel_->addFile(path);
    else
        pendingPaths_.append(path);
}

void MainWindow::onDestroy() {
    setProperty(kWindowPropertyName.data(), QVariant());
    releaseChannels();
}

void MainWindow::releaseChannels() {
    mediaSessionChannel_.reset();
    incomingChannel_.reset();
    windowModeChannel_.reset();
    windowModeBridge_.reset();
    windowModeHost_.reset();
    engineChannel_.reset();
    decoderChannel_.reset();
    engine_.reset();
}

}  // namespace host
