/*
 * Draws the signal path pane's stage boxes, connectors and status rows with QPainter instead of
 * child labels. A stage breaks its value into lines in one method, and its height, its painting
 * and its tooltip all use that result, so the measured text is the drawn text. The status row
 * shares its split of the width in the same way between painting and tooltip. Both setters ignore
 * unchanged input; otherwise they refresh the tooltip and request a repaint. A resize refreshes
 * the tooltip too, because the width decides whether text is cut.
 */
#include "app/features/desktop/presentation/widgets/signal_path_elements.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace torvelina {

namespace style = signal_path_style;

namespace {

// These enter the height, the text width and the drawing alike, so a change must reach all three
// or the value is clipped or misplaced. At a width of 240 the text gets 240 - 2 - 2 * 10 = 218.
constexpr int kStagePadding = 10;
constexpr int kStageBorder = 2;
constexpr int kTitleGap = 4;

QFont paneFont(qreal pointSize, QFont::Weight weight) {
    QFont font(QString::fromLatin1(style::kFamily));
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

}  // namespace

void paintGradientText(QPainter& painter, const QFont& font, const QString& text, qreal x, qreal baseline,
                       qreal width, style::Gradient gradient) {
    QPainterPath glyphs;
    glyphs.addText(x, baseline, font, text);
    const QRectF bounds = glyphs.boundingRect();
    // The gradient ends where the glyphs end, or at `width` if that comes first, so a short text
    // still runs through both colours: glyphs 50 wide in a box of 218 reach the second colour at x
    // + 50. The floor of 1 keeps the two end points apart when the text has no glyphs.
    QLinearGradient fill(QPointF(x, 0), QPointF(x + std::min(width, std::max<qreal>(bounds.width(), 1)), 0));
    fill.setColorAt(0, QColor::fromRgba(gradient.first));
    fill.setColorAt(1, QColor::fromRgba(gradient.second));
    // The caller goes on painting with the same painter, so the antialiasing hint must not outlast
    // this call.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(glyphs, fill);
    painter.restore();
}

// ---- Stage

SignalStage::SignalStage(const QString& title, Kind kind, QWidget* parent)
    : QWidget(parent), title_(title), kind_(kind) {
    // The box takes spare width but no spare height, since its height follows from how the value
    // wraps at the width it is given.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SignalStage::setValue(const QString& title, const QString& value,
                           std::optional<style::Gradient> gradient, int pointSize) {
    if (title == title_ && value == value_ && gradient == gradient_ && pointSize == pointSize_) return;
    // Only the value and its size can change the number or height of the lines. The title keeps to
    // one line and the gradient only changes colour, so for those a repaint is enough and the
    // layout is left alone.
    const bool reflow = value != value_ || pointSize != pointSize_;
    title_ = title;
    value_ = value;
    gradient_ = gradient;
    pointSize_ = pointSize;
    if (reflow) updateGeometry();
    updateToolTip();
    update();
}

QFont SignalStage::titleFont() const {
    QFont font = paneFont(7, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}

QFont SignalStage::valueFont() const {
    // The format kind has a fixed size, so a point size passed to setValue has no effect on it.
    if (kind_ == Kind::format) return paneFont(22, QFont::Black);
    return pointSize_ > 0 ? paneFont(pointSize_, QFont::Bold) : paneFont(9, QFont::DemiBold);
}

// The value broken into at most two lines at the available width; the second ends in an
// ellipsis when the text goes on. The source value keeps to one line.
QStringList SignalStage::valueLines(int width) const {
    const QFont font = valueFont();
    const QFontMetricsF metrics(font);
    const int maximumLines = kind_ == Kind::format ? 1 : 2;
    QStringList lines;
    QTextLayout layout(value_, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // The last permitted line takes the whole rest of the value, not just what the layout
        // fitted, because only then does eliding show that the text goes on. With two lines this
        // happens on the second pass (1 + 1 == 2), with the format kind on the first.
        if (lines.size() + 1 == maximumLines) {
            lines.append(metrics.elidedText(value_.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        // A word longer than the box would be cut off mid-word: it ends in an ellipsis instead.
        lines.append(metrics.elidedText(value_.mid(line.textStart(), line.textLength()).trimmed(), Qt::ElideRight,
                                        width));
    }
    layout.endLayout();
    // Callers can count on at least one line, so an empty value keeps the height of a single line.
    if (lines.isEmpty()) lines.append(QString());
    return lines;
}

void SignalStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateToolTip();
}

void SignalStage::updateToolTip() {
    const int inner = std::max(1, width() - kStageBorder - 2 * kStagePadding);
    const QString shown = valueLines(inner).join(QLatin1Char(' '));
    // The ellipsis in the fitted lines is the sign of a cut. One that is already part of the value
    // proves nothing, so such a value gets no tooltip.
    const bool cut = shown.contains(QChar(0x2026)) && !value_.contains(QChar(0x2026));
    setToolTip(cut ? value_ : QString());
}

int SignalStage::heightForWidth(int width) const {
    const int inner = std::max(1, width - kStageBorder - 2 * kStagePadding);
    const qreal lineHeight = QFontMetricsF(valueFont()).lineSpacing();
    // Rounding up keeps fractional font heights from clipping the last line. A title 11.5 high and
    // two lines of 14.2 give 20 + 11.5 + 4 + 28.4 = 63.9, so 64.
    return int(std::ceil(2 * kStagePadding + QFontMetricsF(titleFont()).height() + kTitleGap +
                         valueLines(inner).size() * lineHeight));
}

void SignalStage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect(), QColor::fromRgba(style::kStage));
    p.fillRect(QRect(0, 0, kStageBorder, height()), QColor::fromRgba(style::kGold));
    const int left = kStageBorder + kStagePadding;
    const int inner = std::max(1, width() - left - kStagePadding);

    const QFont title = titleFont();
    const QFontMetricsF titleMetrics(title);
    p.setFont(title);
    p.setPen(QColor::fromRgba(style::kTitleGrey));
    p.drawText(QPointF(left, kStagePadding + titleMetrics.ascent()),
               titleMetrics.elidedText(title_, Qt::ElideRight, inner));

    const QFont value = valueFont();
    const QFontMetricsF metrics(value);
    // drawText places text by its baseline, hence the added ascent. The rest of the sum must match
    // heightForWidth, or the last line leaves the box.
    qreal baseline = kStagePadding + titleMetrics.height() + kTitleGap + metrics.ascent();
    p.setFont(value);
    p.setPen(QColor::fromRgba(style::kLightGrey));
    for (const QString& line : valueLines(inner)) {
        if (gradient_)
            paintGradientText(p, value, line, left, baseline, inner, *gradient_);
        else
            p.drawText(QPointF(left, baseline), line);
        baseline += metrics.lineSpacing();
    }
}

// ---- Connector

SignalConnector::SignalConnector(QWidget* parent) : QWidget(parent) {
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SignalConnector::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(14, 0, 2, height()), QColor::fromRgba(style::kDarkGold));
}

// ---- Status row

SignalStatusLine::SignalStatusLine(QWidget* parent) : QWidget(parent) {
    setFixedHeight(18);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SignalStatusLine::setRow(const SignalStatusRow& row) {
    if (row == row_) return;
    row_ = row;
    updateToolTip();
    update();
}

void SignalStatusLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateToolTip();
}

SignalStatusLine::Fit SignalStatusLine::fit() const {
    const QFontMetricsF labelMetrics(paneFont(8, QFont::Medium));
    const QFontMetricsF valueMetrics(paneFont(8, QFont::Bold));
    Fit f;
    const qreal fullValue = valueMetrics.horizontalAdvance(row_.value);
    // The value is served first, up to 60 percent of the width; the label gets what remains after
    // 14 for the dot and 8 for the gap. At 240, a value 200 wide is held to 144 and leaves the
    // label 240 - 14 - 144 - 8 = 74, while one 40 wide leaves 178. On a very narrow row the
    // label's width stops at 0 instead of going negative.
    f.valueWidth = std::min<qreal>(fullValue, width() * 0.6);
    f.labelWidth = std::max<qreal>(0, width() - 14 - f.valueWidth - 8);
    f.cut = fullValue > f.valueWidth || labelMetrics.horizontalAdvance(row_.label) > f.labelWidth;
    return f;
}

void SignalStatusLine::updateToolTip() {
    setToolTip(fit().cut ? row_.label + QStringLiteral(": ") + row_.value : QString());
}

void SignalStatusLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QColor::fromRgba(row_.tone == SignalTone::ok        ? style::kOk
                                           : row_.tone == SignalTone::pending ? style::kPending
                                                                              : style::kDimGrey);
    const qreal middle = height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(4.5, middle), 2.5, 2.5);

    const QFont labelFont = paneFont(8, QFont::Medium);
    const QFont valueFont = paneFont(8, QFont::Bold);
    const QFontMetricsF labelMetrics(labelFont);
    const QFontMetricsF valueMetrics(valueFont);
    const Fit f = fit();
    // Centres the text on the dot's middle line: with middle 9, ascent 10 and descent 3 the
    // baseline is 12.5, and the text spans 2.5 to 15.5.
    const qreal baseline = middle + (valueMetrics.ascent() - valueMetrics.descent()) / 2.0;
    p.setFont(labelFont);
    p.setPen(QColor::fromRgba(style::kTitleGrey));
    p.drawText(QPointF(14, baseline),
               labelMetrics.elidedText(row_.label, Qt::ElideRight, f.labelWidth));
    p.setFont(valueFont);
    p.setPen(colour);
    const QString value = valueMetrics.elidedText(row_.value, Qt::ElideRight, f.valueWidth);
    // Right-aligned by the width of the elided text, which can be narrower than the space allotted
    // to it.
    p.drawText(QPointF(width() - valueMetrics.horizontalAdvance(value), baseline), value);
}

}  // namespace torvelina
