/*
 * Paints a clickable tile from one stored set of icon, texts and colours, in two shapes: an icon
 * beside a title and subtitle, or icon and title centred on one line. setContent stores the set,
 * picks the height and asks for a repaint; paintEvent and sizeHint then read the same stored
 * values. Both build the title font through one helper, so the width asked for matches the text
 * that is drawn.
 */
#include "app/features/radio/presentation/widgets/radar_scan_tile.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace torvelina {

namespace {

constexpr int kTileIconSide = 20;
constexpr int kTilePadding = 12;
constexpr int kTileSubtitlePx = 11;

QFont scanTileFont(const QString& family, int pixelSize, QFont::Weight weight) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

}  // namespace

RadarScanTile::RadarScanTile(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(kTileHeight);
}

void RadarScanTile::setContent(MaterialIcon icon, const QString& title, const QString& subtitle, const Look& look) {
    // Equal content returns before any layout or repaint, so the same content can be set again and
    // again at little cost. A field added to Look joins this comparison through its defaulted
    // operator==.
    if (icon == icon_ && title == title_ && subtitle == subtitle_ && look == look_) return;
    icon_ = icon;
    title_ = title;
    subtitle_ = subtitle;
    look_ = look;
    // paintEvent draws title_ and not the button's own text, so the two are set together.
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setFixedHeight(look.centred ? kCentredHeight : kTileHeight);
    updateGeometry();
    update();
}

QSize RadarScanTile::sizeHint() const {
    // Wide enough for the uncut title in the centred shape: a title 100 pixels wide asks for 20 +
    // 8 + 100 + 24 = 152. The subtitle is not counted; paintEvent shortens it instead.
    const QFontMetrics metrics(scanTileFont(look_.family, look_.titlePx, QFont::ExtraBold));
    return {kTileIconSide + 8 + metrics.horizontalAdvance(title_) + 2 * kTilePadding, height()};
}

void RadarScanTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel frame on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    if (look_.fill.alpha() > 0) p.fillPath(shape, look_.fill);
    if (underMouse()) p.fillPath(shape, QColor(255, 255, 255, 18));
    p.setPen(QPen(look_.frame.isValid() ? look_.frame : look_.fill, 1));
    p.drawPath(shape);

    const QFont titleFont = scanTileFont(look_.family, look_.titlePx, QFont::ExtraBold);
    const QFontMetrics titleMetrics(titleFont);
    const QColor iconColour = look_.icon.isValid() ? look_.icon : look_.content;
    if (look_.centred) {
        const QString label = titleMetrics.elidedText(title_, Qt::ElideRight, std::max(0, width() - 2 * kTilePadding - kTileIconSide - 8));
        const int contentWidth = kTileIconSide + 8 + titleMetrics.horizontalAdvance(label);
        // Icon and title are centred as one block, after the title is cut: in a tile 200 wide a
        // title of 60 makes a block of 88, which starts at 56.
        const qreal x = (width() - contentWidth) / 2.0;
        MaterialIcons::paint(p, icon_, QRectF(x, (height() - kTileIconSide) / 2.0, kTileIconSide, kTileIconSide), iconColour);
        p.setFont(titleFont);
        p.setPen(look_.content);
        p.drawText(QRectF(x + kTileIconSide + 8, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, label);
        return;
    }
    MaterialIcons::paint(p, icon_, QRectF(kTilePadding, (height() - kTileIconSide) / 2.0, kTileIconSide, kTileIconSide), iconColour);
    const int textLeft = kTilePadding + kTileIconSide + 10;
    const int room = std::max(0, width() - textLeft - kTilePadding);
    const QFont subtitleFont = scanTileFont(look_.family, kTileSubtitlePx, QFont::Normal);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // The two lines and the 2 pixels between them are centred as one block in the tile's height.
    const int block = titleMetrics.height() + 2 + subtitleMetrics.height();
    const int top = (height() - block) / 2;
    p.setFont(titleFont);
    p.setPen(look_.content);
    p.drawText(QRect(textLeft, top, room, titleMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
               titleMetrics.elidedText(title_, Qt::ElideRight, room));
    p.setFont(subtitleFont);
    p.setPen(look_.subtitle);
    p.drawText(QRect(textLeft, top + titleMetrics.height() + 2, room, subtitleMetrics.height()),
               Qt::AlignVCenter | Qt::AlignLeft, subtitleMetrics.elidedText(subtitle_, Qt::ElideRight, room));
}

}  // namespace torvelina
