#pragma once
// A 40-pixel round button of the player page (the favourite): a dark disc, a thin ring in the
// given colour and a 23-pixel icon.

#include "app/core/theme/material_icons.h"

#include <QAbstractButton>
#include <QColor>

namespace torvelina::player {

class PlayerActionButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSide = 40;

    explicit PlayerActionButton(QWidget* parent = nullptr);
    void setLook(MaterialIcon icon, const QColor& iconColor, const QColor& ring);
    MaterialIcon materialIcon() const { return icon_; }
    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MaterialIcon icon_{"favorite_border", MaterialIcon::Style::round};
    QColor iconColor_{Qt::white};
    QColor ring_{255, 255, 255, 140};
};

}  // namespace torvelina::player
