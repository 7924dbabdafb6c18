#include "app/features/radio/presentation/widgets/station_logo_image.h"

#include "app/core/skins/skin_scope.h"

#include <QPainter>
#include <QPainterPath>

namespace torvelina::radio {

StationLogoImage::StationLogoImage(const RadioStation& station, int size, QWidget* parent)
    : QWidget(parent), station_(station) {
    setFixedSize(size, size);
}

void StationLogoImage::setStation(const RadioStation& station) {
    if (station.name == station_.name && station.id == station_.id) return;
    station_ = station;
    update();
}

QString StationLogoImage::letter() const { return letterOf(station_.name); }

QString StationLogoImage::letterOf(const QString& name) {
    for (const QChar c : name)
        if (c.isLetterOrNumber()) return QString(c).toUpper();
    return QStringLiteral("?");
}

void StationLogoImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintBadge(p, QRectF(rect()), station_.name, SkinScope::of(this).titleFont);
}

void StationLogoImage::paintBadge(QPainter& p, const QRectF& box, const QString& name, const QString& fontFamily) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A hash of our own: Qt's string hash is seeded per process, and the colour must stay.
    unsigned hue = 0;
    for (const QChar c : name) hue = hue * 31 + c.unicode();
    const QColor tint = QColor::fromHsv(int(hue % 360), 120, 150);
    QPainterPath square;
    square.addRoundedRect(box, box.width() * 0.22, box.width() * 0.22);
    QColor fill = tint;
    fill.setAlphaF(0.28);
    p.fillPath(square, fill);
    p.setPen(QPen(tint, 1));
    p.drawPath(square);
    QFont font(fontFamily);
    font.setPixelSize(std::max(8, int(box.width() * 0.45)));
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, letterOf(name));
    p.restore();
}

}  // namespace torvelina::radio
