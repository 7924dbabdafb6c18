#pragma once
// The desktop main window's layout, the root view's home screen. Until the desktop panes arrive it
// shows the application's name on the skin's background. After its first frame it selects the
// equalizer section and starts taking the files handed to the program.

#include "platform/state/provider_container.h"

#include <QWidget>

namespace torvelina {

class WindowsIncomingAudio;

class WindowsShellPage : public QWidget {
    Q_OBJECT
public:
    explicit WindowsShellPage(ProviderContainer* container = nullptr, QWidget* parent = nullptr);
    ~WindowsShellPage() override;

    WindowsIncomingAudio* incomingAudio() const { return incoming_; }
    bool firstFrameShown() const { return firstFrameShown_; }

protected:
    bool event(QEvent* event) override;

private:
    void rebuild();
    void afterFirstFrame();

    ProviderContainer* container_ = nullptr;
    QWidget* content_ = nullptr;
    WindowsIncomingAudio* incoming_ = nullptr;
    bool firstFrameShown_ = false;
};

}  // namespace torvelina
