#pragma once
// The in-window layer for sheets and dialogs: above the pages, below the ringing-alarm layer.
// It covers its parent, stays hidden while empty (the pages get the pointer) and closes its
// newest entry on the back button.

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace torvelina {

// An entry of the layer: a sheet or a dialog.
class OverlayEntry : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Closes the entry as the back button or a tap outside does.
    virtual void dismiss() = 0;
};

class OverlayLayer : public QWidget {
    Q_OBJECT
public:
    explicit OverlayLayer(QWidget* parent);

    // The layer of the window `context` is in: the nearest one along its ancestors, else a new
    // one on its window.
    static OverlayLayer* of(QWidget* context);

    // Takes the entry (it covers the layer); the layer shows while it holds entries.
    void open(OverlayEntry* entry);
    OverlayEntry* topEntry() const;
    int entryCount() const;
    // Closes the newest entry; false when there is none.
    bool dismissTop();

    // What lies under the layer in `area` (layer coordinates): its siblings below it, painted.
    QImage snapshotBelow(const QRect& area) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void refreshVisibility();
};

}  // namespace torvelina
