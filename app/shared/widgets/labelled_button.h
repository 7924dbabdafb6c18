#pragma once
// A painted push button of the desktop pages: an optional icon before a one-line label, on a
// rounded fill with an optional rim. Disabled it keeps its shape and fades, so a row of buttons
// does not jump when one of them cannot be used.

#include "app/core/theme/material_icons.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace torvelina {

class LabelledButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QColor fill;        // invalid: none
        QColor rim;         // invalid: none
        QColor foreground;  // icon and text
        int radius = 8;
        int fontPixelSize = 12;
        bool bold = true;
        bool operator==(const Look&) const = default;
    };

    explicit LabelledButton(QWidget* parent = nullptr);

    void setLook(const Look& look);
    const Look& look() const { return look_; }
    void setMaterialIcon(std::optional<MaterialIcon> icon);
    const std::optional<MaterialIcon>& materialIcon() const { return icon_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont labelFont() const;

    Look look_;
    std::optional<MaterialIcon> icon_;
    bool hovered_ = false;
};

}  // namespace torvelina
