#pragma once
// A small pop-up menu inside the window's overlay layer, its top-left corner at a point of the
// layer (moved in where it would leave the window). Each entry is an icon and a text, with an
// optional second line; choosing one closes the menu with the entry's value, a click outside or
// Escape closes it with none. An entry that cannot be chosen (a header, a playlist that holds
// everything already) is shown but takes no click.

#include "app/core/navigation/overlay_layer.h"
#include "app/core/theme/material_icons.h"

#include <QColor>
#include <QFuture>
#include <QList>
#include <QPromise>
#include <QString>

#include <memory>

namespace torvelina::library {

class TrackMenuPopup : public OverlayEntry {
    Q_OBJECT
public:
    struct Entry {
        QString value;  // also the entry button's object name
        MaterialIcon icon;
        QString text;
        QColor color;
        QString detail = {};  // a second, smaller line under the text
        bool enabled = true;
        bool bold = false;
        bool dividerAbove = false;
    };

    TrackMenuPopup(const QList<Entry>& entries, const QColor& background, QPoint at,
                   QWidget* parent = nullptr);
    ~TrackMenuPopup() override;

    // The chosen entry's value; empty when dismissed.
    QFuture<QString> choice() const { return future_; }
    void dismiss() override { closeWith(QString()); }
    QRect panelGeometry() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void closeWith(const QString& value);
    void placePanel();

    QWidget* panel_ = nullptr;
    QPoint at_;
    std::shared_ptr<QPromise<QString>> promise_;
    QFuture<QString> future_;
    bool closed_ = false;
};

}  // namespace torvelina::library
