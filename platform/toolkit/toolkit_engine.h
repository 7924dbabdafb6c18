#pragma once
// Stand-in for the UI toolkit's desktop engine: loads the application library from beside the
// executable, runs its entry point on the UI thread, keeps the root widget it hands back, owns
// the messenger both halves talk through, and reports the first painted frame.

#include "platform/base/result.h"
#include "platform/toolkit/app_entry_point.h"
#include "platform/toolkit/binary_messenger.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace toolkit {

struct ToolkitProject {
    QString applicationLibraryPath;                // e.g. "<dir of the program>/app.so"
    std::vector<std::string> entrypointArguments;  // UTF-8
};

// What the host registers its channels through when its window is created.
struct PluginRegistrar {
    BinaryMessenger* messenger = nullptr;
    QWidget* view = nullptr;
};

class ToolkitEngine : public QObject {
    Q_OBJECT
public:
    explicit ToolkitEngine(ToolkitProject project, QObject* parent = nullptr);
    ~ToolkitEngine() override;

    // Loads the library and runs its entry point. The view is parented to `viewParent`.
    torvelina::Result<void> run(QWidget* viewParent);

    QWidget* view() const { return view_; }
    // The host's end of the channels; the application holds the other end.
    BinaryMessenger& messenger() { return hostMessenger_; }
    BinaryMessenger& applicationMessenger() { return appMessenger_; }
    PluginRegistrar registrar() { return PluginRegistrar{&hostMessenger_, view_}; }

    // Fires once, on the UI thread, after the view's next paint.
    void setNextFrameCallback(std::function<void()> callback);

    static QString defaultApplicationLibraryPath();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ToolkitProject project_;
    BinaryMessenger hostMessenger_;
    BinaryMessenger appMessenger_;
    AppEntryContext context_;
    QPointer<QWidget> view_;
    std::function<void()> nextFrame_;
    void* library_ = nullptr;
};

}  // namespace toolkit
