/*
 * Lays out one row of icons and text by moving a right edge leftwards as each item is drawn.
 * setStatuses stores the words and the live flag and repaints only on a change; paintEvent then
 * measures and places everything again. The order of drawing is the order of priority for space,
 * so a new item on the right must also lower the running edge or it will be drawn over.
 */
#include "app/features/player/presentation/widgets/eq_monitor_header.h"

#include "app/core/theme/material_icons.h"

#include <QFontMetricsF>
#include <QPainter>

namespace torvelina::player {

namespace {

constexpr MaterialIcon kMonitorChartIcon{"show_chart", MaterialIcon::Style::round};
constexpr MaterialIcon kMonitorLiveIcon{"graphic_eq", MaterialIcon::Style::round};
constexpr MaterialIcon kMonitorOpenIcon{"open_in_full", MaterialIcon::Style::round};

QFont monitorHeaderFont(int pixelSize, QFont::Weight weight, double spacing = 0.0) {
    QFont font(QStringLiteral("Montserrat"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    // Spacing is applied before any measuring, because the metrics built from this font include
    // it.
    if (spacing > 0) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

}  // namespace

EqMonitorHeader::EqMonitorHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("eqMonitorHeader"));
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EqMonitorHeader::setStatuses(QList<EqMonitorStatus> statuses, bool hasLiveSpectrum) {
    if (statuses == statuses_ && hasLiveSpectrum == live_) return;
    statuses_ = std::move(statuses);
    live_ = hasLiveSpectrum;
    update();
}

void EqMonitorHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double mid = height() / 2.0;
    // Right to left: what must stay visible is laid out first; the title takes what is left.
    double right = width() - 10.0;
    MaterialIcons::paint(p, kMonitorOpenIcon, QRectF(right - 14, mid - 7, 14, 14), QColor(0x9D, 0xA2, 0xAB));
    // Passes the icon and a gap of 7: in a row 300 wide the icon ends at 290 and the next item
    // ends at 269.
    right -= 14 + 7;
    const QFont small = monitorHeaderFont(7, QFont::Bold);
    const QFontMetricsF smallMetrics(small);
    p.setFont(small);
    const QString signal = signalText();
    const QColor signalColour = live_ ? kEqMonitorLive : kEqMonitorGrey;
    const double signalWidth = smallMetrics.horizontalAdvance(signal);
    p.setPen(signalColour);
    // The baseline is half the ascent below the middle, less one pixel, which centres the letters
    // by eye rather than by the full line height.
    p.drawText(QPointF(right - signalWidth, mid + smallMetrics.ascent() / 2.0 - 1), signal);
    right -= signalWidth + 3;
    MaterialIcons::paint(p, live_ ? kMonitorLiveIcon : icons::hourglassBottomRounded, QRectF(right - 14, mid - 7, 14, 14),
                         signalColour);
    right -= 14 + kStatusGap;
    // Runs from the last status to the first, so the list still reads left to right although it is
    // placed from the right.
    for (qsizetype i = statuses_.size() - 1; i >= 0; --i) {
        const EqMonitorStatus& s = statuses_[i];
        // The space belongs to the label, so its width is measured and the value needs no separate
        // gap.
        const QString head = s.label + QLatin1Char(' ');
        const double valueWidth = smallMetrics.horizontalAdvance(s.value);
        const double headWidth = smallMetrics.horizontalAdvance(head);
        const double baseline = mid + smallMetrics.ascent() / 2.0 - 1;
        p.setPen(s.valueColor());
        p.drawText(QPointF(right - valueWidth, baseline), s.value);
        p.setPen(kEqMonitorGrey);
        p.drawText(QPointF(right - valueWidth - headWidth, baseline), head);
        // The value was placed first and its label to the left of it; the edge now passes both and
        // the gap to the next status.
        right -= valueWidth + headWidth + kStatusGap;
    }
    MaterialIcons::paint(p, kMonitorChartIcon, QRectF(10, mid - 8, 16, 16), QColor(0x42, 0xC9, 0xD6));
    const QFont title = monitorHeaderFont(9, QFont::ExtraBold, 0.7);
    p.setFont(title);
    const QFontMetricsF titleMetrics(title);
    const double titleLeft = 10 + 16 + 6;
    // What remains between the chart icon, with its margin and gap ending at 32, and the leftmost
    // status. With 8 pixels or less the title is left out; otherwise it is shortened to fit.
    const double titleWidth = right - titleLeft;
    if (titleWidth > 8) {
        p.setPen(QColor(0xE8, 0xEA, 0xEE));
        p.drawText(QPointF(titleLeft, mid + titleMetrics.ascent() / 2.0 - 1),
                   titleMetrics.elidedText(QStringLiteral("LIVE EQ MONITOR"), Qt::ElideRight, titleWidth));
    }
}

}  // namespace torvelina::player
