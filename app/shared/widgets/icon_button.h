#pragma once
// A flat button that draws one icon, in the colour its owner gives for each state; optionally
// a filled round button (the play/pause button) whose icon is cut out of the accent disc.

#include "app/core/theme/material_icons.h"

#include <QAbstractButton>
#include <QColor>

namespace torvelina {

class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    IconButton(MaterialIcon icon, int iconSize, QWidget* parent = nullptr);

    void setIcon(MaterialIcon icon);
    MaterialIcon materialIcon() const { return icon_; }
    void setIconColor(const QColor& color);
    // A filled disc of `color` behind the icon; an invalid colour: none.
    void setDisc(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    MaterialIcon icon_;
    int iconSize_;
    QColor color_{Qt::white};
    QColor disc_;
    bool hovered_ = false;
};

}  // namespace torvelina
