#pragma once
// The host's top-level window base: creation at a scaled origin and size or at the saved
// placement, the minimum size, the hosted view filling the client area, and the placement
// saved when the window goes away.

#include "host/window_placement_store.h"
#include "platform/base/result.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace host {

class TopLevelWindow : public QWidget {
    Q_OBJECT
public:
    explicit TopLevelWindow(WindowPlacementStore placementStore = WindowPlacementStore());
    ~TopLevelWindow() override;

    // Origin and size in logical units. Returns the creation hook's verdict.
    torvelina::Result<void> create(const QString& title, QPoint origin, QSize size);
    // Shows maximized when the saved placement said so.
    void showWindow();
    void setChildContent(QWidget* content);
    QWidget* childContent() const { return content_; }
    void setQuitOnClose(bool quit) { quitOnClose_ = quit; }
    bool restoreMaximized() const { return restoreMaximized_; }

    // Saves the placement, runs the destruction hook and ends the loop when asked to.
    void destroyWindow();

protected:
    virtual torvelina::Result<void> onCreate() { return {}; }
    virtual void onDestroy() {}

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void savePlacement();

    WindowPlacementStore placementStore_;
    QPointer<QWidget> content_;
    bool quitOnClose_ = false;
    bool restoreMaximized_ = false;
    bool created_ = false;
};

}  // namespace host
