#pragma once
// A scan tile of the radar panel: the whole width, an icon beside a bold title over a one-line
// subtitle, on a rounded fill with a frame. The quick sweep's tile turns into the STOP button
// while a scan runs, so the control that started the scan stays the one that stops it. Centred,
// without a subtitle, it is also the radar button beside the radio page's search field.

#include "app/core/theme/material_icons.h"

#include <QAbstractButton>
#include <QColor>

namespace torvelina {

class RadarScanTile : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QColor fill;     // transparent: none
        QColor frame;    // invalid: the fill
        QColor content;  // icon and title
        QColor icon;     // invalid: the content colour
        QColor subtitle;
        QString family;
        int titlePx = 14;
        bool centred = false;  // icon and title on one centred line, no subtitle, 48 pixels high
        bool operator==(const Look&) const = default;
    };

    static constexpr int kTileHeight = 56;
    static constexpr int kCentredHeight = 48;

    explicit RadarScanTile(QWidget* parent = nullptr);

    void setContent(MaterialIcon icon, const QString& title, const QString& subtitle, const Look& look);
    const QString& title() const { return title_; }
    const QString& subtitle() const { return subtitle_; }
    const Look& look() const { return look_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MaterialIcon icon_{"bolt", MaterialIcon::Style::round};
    QString title_;
    QString subtitle_;
    Look look_;
};

}  // namespace torvelina
