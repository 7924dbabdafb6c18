#pragma once
// The studio's way out: a compact button in a corner of the page whose arrow points into that
// corner. The arrow is painted as a vector path in a 24-unit box, as the bar's icons are, since
// the icon fonts have no arrow for every corner.

#include <QAbstractButton>
#include <QPainterPath>

namespace torvelina::smart_eq {

enum class PageCorner { topLeft, topRight, bottomLeft, bottomRight };

// The arrow in a 24 x 24 box: a shaft from near the far corner to a head in `corner`, to be
// stroked.
QPainterPath cornerArrowPath(PageCorner corner);

class CornerArrowButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSide = 34;
    static constexpr int kEdgeGap = 6;

    CornerArrowButton(PageCorner corner, QWidget* parent = nullptr);
    PageCorner corner() const { return corner_; }
    // Where the button sits in a page of `page` size: kEdgeGap from both edges of its corner.
    static QPoint placeIn(PageCorner corner, QSize page);
    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PageCorner corner_;
};

}  // namespace torvelina::smart_eq
