#pragma once
// The program's own start-up path inside the test process, for cases that look into the widget
// tree: the host's main window, which loads the application library as the program does and
// runs its start-up with nothing overridden, the host's channels behind it. Widgets are found by
// their object names. Point the home and the sound device at this process first.

#include "app/core/navigation/desktop_section.h"
#include "host/main_window.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace torvelina {
class ProviderContainer;
class TorvelinaAudioApp;
}  // namespace torvelina

namespace torvelina::e2e {

class InProcessProgram {
public:
    explicit InProcessProgram(const QStringList& arguments = {});
    ~InProcessProgram();

    // Creates the window and waits for its first frame; false (with `startError`) when it fails.
    // `created` runs as soon as the window and the host's channels exist, before any message
    // of the application has been delivered.
    bool start(std::function<void(host::MainWindow&)> created = {},
               std::chrono::milliseconds limit = std::chrono::seconds(30));
    QString startError() const;

    host::MainWindow& window() { return *window_; }
    // The application's root view; null when start-up showed its error screen instead.
    TorvelinaAudioApp* root() const;
    // Start-up's provider container, as the root view holds it.
    ProviderContainer& container() const;

    // What the window shows now, at its device pixel ratio.
    QImage screenshot() const { return window_->grab().toImage(); }

    template <class W = QWidget>
    W* find(const QString& objectName) const {
        return window_->findChild<W*>(objectName);
    }
    // The desktop's page of `section`, made now if it was not yet shown (the home makes a page
    // when first shown); null when the home is not up.
    template <class W = QWidget>
    W* page(DesktopSection section) const {
        return dynamic_cast<W*>(sectionPage(section));
    }
    // Runs the event loop until `done` holds or `limit` passes.
    static bool waitUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    QWidget* sectionPage(DesktopSection section) const;

    std::unique_ptr<host::MainWindow> window_;
    QString startError_;
    bool shown_ = false;
};

}  // namespace torvelina::e2e
