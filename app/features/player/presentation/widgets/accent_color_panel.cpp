/*
 * Lets the user pick a colour by mouse in a square and a strip, and shows it as six numbers. Both
 * areas hand a mouse position to the panel, which starts from the current HsvColor, changes only
 * the components that area stands for, and passes the result to emitHsv. That stores it, refreshes
 * the display and calls the owner's callback. Colours from outside come in through setColor, which
 * stays silent. Painting reads hsv() afresh, so the areas keep no colour of their own.
 */
#include "app/features/player/presentation/widgets/accent_color_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace torvelina::player {

namespace {

constexpr int kReadoutCellWidth = 78;

// The square or the strip: paints what its owner's colour says and hands presses and drags on.
class PanelPickArea : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QSizeF&)>;
    PanelPickArea(QSize size, Paint paint, std::function<void(QPointF)> pick, QWidget* parent)
        : QWidget(parent), paint_(std::move(paint)), pick_(std::move(pick)) {
        setFixedSize(size);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paint_(p, QSizeF(size()));
    }
    // Pressing a button picks at once, while a move picks only with the left button held. Qt keeps
    // sending moves to the pressed widget even when the cursor has left it, so positions can be
    // negative or too large; the pick methods clamp them.
    void mousePressEvent(QMouseEvent* event) override { pick_(event->position()); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton) pick_(event->position());
    }

private:
    Paint paint_;
    std::function<void(QPointF)> pick_;
};

QColor pureHue(double hue) { return HsvColor{1, hue, 1, 1}.toColor(); }

// Two fills make the square: white to the pure hue from left to right, then transparent to black
// from top to bottom. The marker reverses pickSquare: saturation 0.25 and value 0.75 in a 200
// pixel square put it at (50, 50).
void paintSquare(QPainter& p, const QSizeF& size, const HsvColor& hsv) {
    const QRectF area(QPointF(0, 0), size);
    QLinearGradient across(area.topLeft(), area.topRight());
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, pureHue(hsv.hue));
    p.fillRect(area, across);
    QLinearGradient down(area.topLeft(), area.bottomLeft());
    down.setColorAt(0, Qt::transparent);
    down.setColorAt(1, Qt::black);
    p.fillRect(area, down);
    const QPointF marker(hsv.saturation * size.width(), (1 - hsv.value) * size.height());
    p.setBrush(Qt::NoBrush);
    // A translucent dark ring outside the white one keeps the marker visible on pale colours too.
    p.setPen(QPen(QColor(0, 0, 0, 128), 1));
    p.drawEllipse(marker, 9, 9);
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(marker, 7, 7);
}

void paintHueStrip(QPainter& p, const QSizeF& size, const HsvColor& hsv) {
    const QRectF strip(2, 0, size.width() - 4, size.height());
    QLinearGradient down(strip.topLeft(), strip.bottomLeft());
    // Thirteen stops lie 30 degrees apart. The modulo turns the last one back into hue 0, so the
    // strip ends in the red it starts with.
    for (int i = 0; i <= 12; ++i) down.setColorAt(i / 12.0, pureHue((i % 12) * 30.0));
    p.fillRect(strip, down);
    const double y = hsv.hue / 360.0 * size.height();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 2));
    p.drawRect(QRectF(1, y - 2, size.width() - 2, 4));
}

}  // namespace

AccentColorPanel::AccentColorPanel(const QColor& color, std::function<void(const QColor&)> onChanged,
                                   QWidget* parent)
    : QWidget(parent), hsv_(color), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("accentColorPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* pickers = new QHBoxLayout;
    pickers->setSpacing(kStripGap);
    square_ = new PanelPickArea(
        QSize(kSquareSide, kSquareSide), [this](QPainter& p, const QSizeF& s) { paintSquare(p, s, hsv()); },
        [this](QPointF at) { pickSquare(at); }, this);
    square_->setObjectName(QStringLiteral("accentSquare"));
    // The strip is drawn 2 pixels narrower on each side so its marker can reach beyond it.
    strip_ = new PanelPickArea(
        QSize(kStripWidth + 4, kSquareSide),
        [this](QPainter& p, const QSizeF& s) { paintHueStrip(p, s, hsv()); },
        [this](QPointF at) { pickHue(at - QPointF(2, 0)); }, this);
    strip_->setObjectName(QStringLiteral("accentHueStrip"));
    pickers->addStretch(1);
    pickers->addWidget(square_);
    pickers->addWidget(strip_);
    pickers->addStretch(1);
    column->addLayout(pickers);

    const char* const names[6] = {"accentReadoutH", "accentReadoutS", "accentReadoutB",
                                  "accentReadoutR", "accentReadoutG", "accentReadoutBlue"};
    for (int row = 0; row < 2; ++row) {
        auto* line = new QHBoxLayout;
        line->setSpacing(0);
        line->addStretch(1);
        for (int i = 0; i < 3; ++i) {
            // A reference to the array slot, so the assignment below fills readouts_ itself; row
            // 1, column 2 is index 5.
            QLabel*& label = readouts_[row * 3 + i];
            label = new QLabel(this);
            label->setObjectName(QLatin1String(names[row * 3 + i]));
            label->setFixedWidth(kReadoutCellWidth);
            label->setAlignment(Qt::AlignCenter);
            label->setTextFormat(Qt::RichText);
            line->addWidget(label);
        }
        line->addStretch(1);
        column->addLayout(line);
    }
    // Must come after the loop, because it writes to all six labels.
    refreshReadouts();
}

// When give returns false nothing is redrawn. The callback is left out on purpose of the flow: a
// colour from outside does not come back to the owner as a pick.
void AccentColorPanel::setColor(const QColor& color) {
    if (!hsv_.give(color)) return;
    refreshReadouts();
    update();
}

// Colours and font are written into the labels' rich text, so a new look needs the texts built
// again.
void AccentColorPanel::setLook(const Look& look) {
    look_ = look;
    refreshReadouts();
}

// At (50, 150) saturation becomes 0.25 and value 1 - 0.75 = 0.25; the hue stays. On the bottom
// edge the value would be 0 and is raised to kLowestValue, so a pick never goes fully black.
void AccentColorPanel::pickSquare(QPointF at) {
    HsvColor next = hsv();
    next.saturation = std::clamp(at.x() / kSquareSide, 0.0, 1.0);
    next.value = std::max(1 - std::clamp(at.y() / kSquareSide, 0.0, 1.0), kLowestValue);
    emitHsv(next);
}

void AccentColorPanel::pickHue(QPointF at) {
    HsvColor next = hsv();
    // A y of 50 on the 200 pixel strip gives 0.25 * 360 = 90 degrees.
    next.hue = std::clamp(at.y() / kSquareSide, 0.0, 1.0) * 360.0;
    // 360 is hue 0 again: the bottom of the strip stays at its own end.
    if (next.hue >= 360.0) next.hue = 359.9;
    emitHsv(next);
}

// The colour is stored first because the readouts and both paint functions read it back through
// hsv(). The callback comes last, so an owner that looks at the panel from within it finds the new
// state.
void AccentColorPanel::emitHsv(const HsvColor& hsv) {
    hsv_.set(hsv);
    refreshReadouts();
    square_->update();
    strip_->update();
    if (onChanged_) onChanged_(hsv.toColor());
}

// H, S and B come from the stored doubles, R, G and B from the 8-bit colour made of them. Rounding
// is for display only: the strip's lowest hue, 359.9, reads as 360°.
void AccentColorPanel::refreshReadouts() {
    const HsvColor& h = hsv();
    const QColor c = h.toColor();
    const QString values[6] = {QString::number(std::lround(h.hue)) + u'\u00B0',
                               QString::number(std::lround(h.saturation * 100)) + u'%',
                               QString::number(std::lround(h.value * 100)) + u'%',
                               QString::number(c.red()),
                               QString::number(c.green()),
                               QString::number(c.blue())};
    const char* const labels[6] = {"H", "S", "B", "R", "G", "B"};
    // Without a font name the style names no family and the label's own font applies.
    const QString family =
        look_.font.isEmpty() ? QString() : QStringLiteral("font-family:'%1';").arg(look_.font);
    for (int i = 0; i < 6; ++i) {
        readouts_[i]->setText(
            QStringLiteral("<span style=\"%1color:%2;font-size:11px;\">%3 </span>"
                           "<span style=\"%1color:%4;font-size:13px;\">%5</span>")
                .arg(family, look_.dim.name(), QLatin1String(labels[i]), look_.text.name(), values[i]));
    }
}

}  // namespace torvelina::player
