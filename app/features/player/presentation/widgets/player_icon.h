#pragma once
// A square that draws one icon in one colour: the icons of the player's menus and sheets.

#include "app/core/theme/material_icons.h"

#include <QColor>
#include <QPainter>
#include <QWidget>

namespace torvelina::player {

class PlayerIcon : public QWidget {
public:
    PlayerIcon(MaterialIcon icon, QColor colour, int side, QWidget* parent)
        : QWidget(parent), icon_(icon), colour_(colour) {
        setFixedSize(side, side);
    }

    void setColour(QColor colour) {
        if (colour == colour_) return;
        colour_ = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        MaterialIcons::paint(p, icon_, QRectF(rect()), colour_);
    }

private:
    MaterialIcon icon_;
    QColor colour_;
};

}  // namespace torvelina::player
