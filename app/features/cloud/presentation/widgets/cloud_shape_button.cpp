/*
 * Builds a cloud outline from clockwise arcs and paints it as a button with an icon and a label of
 * up to two lines. Each arc starts where the path now ends, so the outline depends on the order in
 * which the arcs are added. Painting derives everything anew from the widget's size, text and
 * state: the cloud first, then the hover, press or focus ink, then the centred icon and text. The
 * enter and leave handlers only record the hover and ask for a repaint.
 */
#include "app/features/cloud/presentation/widgets/cloud_shape_button.h"

#include "app/core/theme/material_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina::cloud {

namespace {

// Turned into points when painting: at 96 logical dpi, 12.5 × 72 / 96 = 9.375 points.
constexpr double kCloudLabelPixels = 12.5;

double cloudDegrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The label's lines, at most two, the second cut with an ellipsis.
QStringList cloudLabelLines(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The line takes its share of the text only once it has a width, so its start and length
        // are read after this call.
        line.setLineWidth(width);
        // Trimmed because a wrapped line keeps the space it broke at, which would shift the
        // centring.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        // When text remains after the second line, that line is rebuilt from everything after the
        // first, so the ellipsis stands for the whole rest.
        if (lines.size() == 2 && line.textStart() + line.textLength() < text.size())
            lines.last() = QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
    }
    layout.endLayout();
    return lines;
}

}  // namespace

ClockwiseArc clockwiseShortArc(QPointF from, QPointF to, double radius) {
    const QPointF chord = to - from;
    const double length = std::hypot(chord.x(), chord.y());
    ClockwiseArc arc;
    const double half = length / 2.0;
    // A circle smaller than half the chord cannot reach both ends, so the radius grows to fit: a
    // chord of 40 with radius 15 gets 20, a half circle.
    arc.radius = std::max(radius, half);
    // Equal ends have no direction to divide by; the sweep stays 0 and nothing is drawn.
    if (length <= 0.0) {
        arc.centre = from;
        return arc;
    }
    // On screen (y down) a clockwise traveller has the centre on its right.
    const QPointF along = chord / length;
    const QPointF right(-along.y(), along.x());
    // Distance from the chord's middle to the centre, by Pythagoras: radius 5 and half chord 3
    // give 4. The max() keeps a rounding error from putting a negative number under the root.
    const double rise = std::sqrt(std::max(0.0, arc.radius * arc.radius - half * half));
    arc.centre = (from + to) / 2.0 + right * rise;
    // The y difference is negated because arcTo measures angles with y pointing up, while the
    // screen's y points down.
    arc.startDegrees = cloudDegrees(std::atan2(-(from.y() - arc.centre.y()), from.x() - arc.centre.x()));
    // Half the chord over the radius is the sine of half the angle, so the sweep is at most 180
    // degrees, the shorter way round.
    arc.sweepDegrees = -cloudDegrees(2.0 * std::asin(std::min(1.0, half / arc.radius)));
    return arc;
}

void addClockwiseShortArc(QPainterPath& path, QPointF to, double radius) {
    const ClockwiseArc arc = clockwiseShortArc(path.currentPosition(), to, radius);
    // arcTo takes the circle's bounding square. The arc begins at the path's current point, so no
    // connecting line shows.
    const QRectF box(arc.centre.x() - arc.radius, arc.centre.y() - arc.radius, 2 * arc.radius, 2 * arc.radius);
    path.arcTo(box, arc.startDegrees, arc.sweepDegrees);
}

QPainterPath cloudOutline(double w, double h) {
    QPainterPath path;
    path.moveTo(0.12 * w, h);
    // The radius is half of this 0.48 h chord, so the left side is a half circle: at 82 high, from
    // y 82 up to 42.64 with radius 19.68. The last arc mirrors it on the right, and closing the
    // path draws the flat bottom.
    addClockwiseShortArc(path, {0.12 * w, 0.52 * h}, 0.24 * h);
    addClockwiseShortArc(path, {0.34 * w, 0.2184 * h}, 0.16 * w);
    addClockwiseShortArc(path, {0.64 * w, 0.1768 * h}, 0.2 * w);
    addClockwiseShortArc(path, {0.86 * w, 0.52 * h}, 0.17 * w);
    addClockwiseShortArc(path, {0.86 * w, h}, 0.24 * h);
    path.closeSubpath();
    return path;
}

CloudShapeButton::CloudShapeButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
}

void CloudShapeButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CloudShapeButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CloudShapeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath cloud = cloudOutline(width(), height());
    QLinearGradient fill(0, 0, 0, height());
    // fromRgba keeps the alpha in the top byte, which the plain QRgb constructor would ignore:
    // 0x4D is about 30 % opaque.
    fill.setColorAt(0, QColor::fromRgba(0x4D8FD8FF));
    fill.setColorAt(1, QColor::fromRgba(0x2E4FA8D8));
    p.fillPath(cloud, fill);
    p.setPen(QPen(QColor::fromRgba(0x998FD8FF), 1.6));
    p.drawPath(cloud);
    // The tap's ink over the whole area.
    if (hovered_ || isDown() || hasFocus()) {
        QPainterPath ink;
        // 41 is half the button's height, so the ink has fully round ends.
        ink.addRoundedRect(QRectF(rect()), 41, 41);
        p.fillPath(ink, QColor(255, 255, 255, isDown() ? 40 : 18));
    }
    QFont label(QStringLiteral("Montserrat"));
    // 12.5 logical pixels: a pixel size cannot carry the half.
    label.setPointSizeF(kCloudLabelPixels * 72.0 / logicalDpiY());
    label.setWeight(QFont::Bold);
    label.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    constexpr double kIcon = 18;
    constexpr double kGap = 8;
    // The content starts 26 below the top, in the cloud's body. At 232 wide the row is 196, which
    // leaves 170 for the text beside icon and gap.
    const QRectF row = QRectF(rect()).adjusted(18, 26, -18, 0);
    const QFontMetricsF metrics(label);
    const QStringList lines = cloudLabelLines(text(), label, row.width() - kIcon - kGap);
    double textWidth = 0;
    for (const QString& line : lines) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const double lineHeight = metrics.height();
    const double blockHeight = std::max(kIcon, lineHeight * lines.size());
    // Centres icon, gap and widest line as one group: a text 100 wide makes 126, so left is 18 +
    // (196 - 126) / 2 = 53.
    const double left = row.left() + (row.width() - (kIcon + kGap + textWidth)) / 2.0;
    MaterialIcons::paint(p, MaterialIcon{"cloud", MaterialIcon::Style::outlined},
                         QRectF(left, row.top() + (blockHeight - kIcon) / 2.0, kIcon, kIcon), QColor::fromRgba(0xFFBDE7FF));
    p.setFont(label);
    p.setPen(QColor::fromRgba(0xFFE8F7FF));
    double top = row.top() + (blockHeight - lineHeight * lines.size()) / 2.0;
    for (const QString& line : lines) {
        const double lineWidth = metrics.horizontalAdvance(line);
        // Shorter lines are centred under the widest one; the extra pixel leaves room for rounding
        // in the measured width.
        p.drawText(QRectF(left + kIcon + kGap + (textWidth - lineWidth) / 2.0, top, lineWidth + 1, lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, line);
        top += lineHeight;
    }
}

}  // namespace torvelina::cloud
