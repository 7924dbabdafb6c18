/*
 * Draws a rotary knob into an image and turns mouse and keyboard input into callbacks. A paint
 * reuses the image while value, mode, size and pixel ratio stay the same, then lays the value text
 * over it. Input does not write params_: drags, key steps and the dialog report through the
 * callbacks, and the knob moves once setParams brings a new value. A drag runs from beginDrag
 * through dragTo to endDrag or cancelDrag, and its stored start value is what marks it as running.
 */
#include "app/features/eq/presentation/widgets/sound_lab_knob.h"

#include "app/core/utils/gaussian_blur.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/log_spectrum.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/tabular_text.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina {

namespace {

using sound_lab::withAlpha;

constexpr double kPi = std::numbers::pi;
// Angles grow clockwise because y points down: value v lies at 135° + v * 270°, so 0 is at the
// lower left, 0.5 gives 270° (top) and 1 gives 405° (lower right).
constexpr double kStart = 3 * kPi / 4;
constexpr double kSweep = 3 * kPi / 2;

QPointF polar(QPointF centre, double radius, double angle) {
    return centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
}

// An arc on a circle, clockwise from `start` by `sweep` (radians, y down).
QPainterPath arcPath(QPointF centre, double radius, double start, double sweep) {
    QPainterPath path;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Qt's angles run counter-clockwise in degrees with y up.
    path.arcMoveTo(box, -start * 180 / kPi);
    // arcTo needs the same start angle as arcMoveTo, or it would join the two points with a
    // straight line.
    path.arcTo(box, -start * 180 / kPi, -sweep * 180 / kPi);
    return path;
}

}  // namespace

void paintSoundLabKnob(QPainter& p, const QRectF& area, double value, bool bipolar) {
    value = levelUnit(value);
    const QPointF c = area.center();
    const double r = std::min(area.width(), area.height()) / 2;
    // The stroke scales with the radius down to a floor of 2.4: r = 23 gives 2.53, while r = 20
    // would give 2.2 and takes 2.4.
    const double w = std::max(0.11 * r, 2.4);
    p.setRenderHint(QPainter::Antialiasing);

    QRadialGradient body(QPointF(c.x() - 0.35 * r, c.y() - 0.45 * r), 1.05 * r);
    body.setColorAt(0, QColor(0x3A, 0x40, 0x49));
    body.setColorAt(0.55, QColor(0x23, 0x27, 0x2F));
    body.setColorAt(1, QColor(0x12, 0x14, 0x1A));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(c, r - 1, r - 1);
    QLinearGradient rim(area.topLeft(), area.bottomRight());
    rim.setColorAt(0, QColor(0x56, 0x5D, 0x68));
    rim.setColorAt(1, QColor(0x23, 0x27, 0x2E));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(rim), 1.0));
    p.drawEllipse(c, r - 1, r - 1);

    const double trackRadius = r - 3.5;
    p.setPen(QPen(QColor(0x2E, 0x32, 0x3A), w, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arcPath(c, trackRadius, kStart, kSweep));

    // A bipolar arc lies between the value and the top: 0.25 starts at 202.5° and sweeps 67.5° up
    // to 270°, while 0.75 starts at 270° and sweeps 67.5° onward.
    const double start = bipolar ? kStart + std::min(value, 0.5) * kSweep : kStart;
    const double sweep = bipolar ? std::abs(value - 0.5) * kSweep : value * kSweep;
    // A near-empty arc is left out, since its round caps alone would still paint a dot.
    if (sweep > 0.001) {
        const QPainterPath arc = arcPath(c, trackRadius, start, sweep);
        // The glow is blurred once per value: the knob's picture is kept between paints.
        const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        QImage glowLayer((area.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        glowLayer.fill(Qt::transparent);
        {
            // The scope ends this painter before the blur reads the layer. Scaling before
            // translating keeps the offset in logical units, which puts the area's top left at the
            // layer's origin.
            QPainter g(&glowLayer);
            g.setRenderHint(QPainter::Antialiasing);
            g.scale(dpr, dpr);
            g.translate(-area.topLeft());
            g.setPen(QPen(withAlpha(sound_lab::kGold, 0.22), w + 2.5, Qt::SolidLine, Qt::RoundCap));
            g.drawPath(arc);
        }
        // The blur amount grows with dpr as the layer does, so the glow reaches equally far in
        // logical pixels at each density.
        QImage blurred = gaussianBlur(glowLayer, 2.4 * dpr, BlurEdges::transparent);
        // Without the ratio, drawImage would lay the layer down dpr times too large.
        blurred.setDevicePixelRatio(dpr);
        p.drawImage(area.topLeft(), blurred);
        p.setPen(QPen(sound_lab::kGold, w, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(arc);
    }

    // The track's inner edge: for r = 23 it is 23 - 3.5 - 1.265 = 18.235. Tick and pointer end 1
    // and 2 pixels inside it, which keeps their round caps off the arc.
    const double h = r - 3.5 - w / 2;
    if (bipolar) {
        const double t = std::max(0.1 * r, 2.5);
        p.setPen(QPen(QColor(0x6E, 0x74, 0x80), 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(polar(c, h - 1 - t, 3 * kPi / 2), polar(c, h - 1, 3 * kPi / 2));
    }
    const double angle = kStart + value * kSweep;
    const double length = std::max(0.16 * r, 3.0);
    p.setPen(QPen(QColor(0xF6, 0xF8, 0xFB), std::max(0.075 * r, 1.6), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(polar(c, h - 2 - length, angle), polar(c, h - 2, angle));
}

SoundLabKnob::SoundLabKnob(Params params, QWidget* parent) : QWidget(parent) {
    setCursor(Qt::SizeVerCursor);
    setFocusPolicy(Qt::StrongFocus);
    setParams(std::move(params));
}

void SoundLabKnob::setParams(Params params) {
    const bool resized = params.size != params_.size;
    params_ = std::move(params);
    // A name the owner chose is kept; an empty or generated one follows the label.
    if (objectName().isEmpty() || objectName().startsWith(QLatin1String("sound_lab_knob_")))
        setObjectName(QStringLiteral("sound_lab_knob_") + params_.label);
    setAccessibleName(params_.label);
    setAccessibleDescription(params_.valueText);
    if (resized) {
        setFixedSize(sizeHint());
        updateGeometry();
    }
    // Only asks for a paint; paintEvent decides whether the picture must be rendered again, which
    // a change of text alone does not need.
    update();
}

QSize SoundLabKnob::sizeHint() const {
    const int side = int(std::ceil(params_.size));
    return {side, side};
}

double SoundLabKnob::value() const { return levelUnit(params_.value); }

// Keeps the value and pointer height at the start. dragTo measures from these two, so values the
// owner sets meanwhile do not shift the drag.
void SoundLabKnob::beginDrag(double globalY) {
    dragStartValue_ = value();
    dragValue_ = dragStartValue_;
    dragStartY_ = globalY;
}

void SoundLabKnob::dragTo(double globalY) {
    if (!dragStartValue_ || !dragStartY_) return;
    // Screen y falls as the pointer rises, hence start minus current: from 0.5, a rise of 45
    // pixels adds 45 / 180 = 0.25 and gives 0.75. Travel beyond a limit has to be undone before
    // the value moves again.
    const double next = std::clamp(*dragStartValue_ + (*dragStartY_ - globalY) / kTravelPixels, 0.0, 1.0);
    dragValue_ = next;
    if (params_.onChanged) params_.onChanged(next);
}

void SoundLabKnob::endDrag() {
    if (!dragStartValue_) return;
    // Read before the resets clear dragValue_. The state is cleared before the callback, so
    // dragging() is already false when onChangeEnd runs.
    const double final = dragValue_ ? levelUnit(*dragValue_) : value();
    dragStartValue_.reset();
    dragStartY_.reset();
    dragValue_.reset();
    if (params_.onChangeEnd) params_.onChangeEnd(final);
}

void SoundLabKnob::cancelDrag() {
    dragStartValue_.reset();
    dragStartY_.reset();
    dragValue_.reset();
}

void SoundLabKnob::step(double by) {
    const double next = std::clamp(value() + by, 0.0, 1.0);
    if (params_.onChanged) params_.onChanged(next);
    if (params_.onChangeEnd) params_.onChangeEnd(next);
}

QDialog* SoundLabKnob::showValueDialog() {
    if (!params_.onValueSubmitted) return nullptr;
    const AppLocalizations& t = AppLocalizations::of(this);
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("soundLabKnobDialog"));
    // The dialog deletes itself on closing, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(params_.label);
    dialog->setStyleSheet(QStringLiteral(
        "QDialog { background: #1A1D22; border: 1px solid #4C515A; border-radius: 8px; }"
        "QLabel { color: #D7DBE2; font-weight: bold; font-size: 12pt; }"
        "QLineEdit { color: white; background: transparent; border: none; border-bottom: 1px solid #4C515A; }"
        "QLineEdit:focus { border-bottom: 1px solid #DAA520; }"));
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(new QLabel(params_.label, dialog));
    auto* field = new QLineEdit(params_.valueText, dialog);
    field->setObjectName(QStringLiteral("soundLabKnobField"));
    column->addWidget(field);
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(t.cancel(), QDialogButtonBox::RejectRole);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("soundLabKnobOk"));
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    // Copied, so a setParams while the dialog is open does not replace the callback this dialog
    // will call.
    const std::function<void(QString)> submit = params_.onValueSubmitted;
    // Blank text closes the dialog without a submit. With the knob as context, the connection ends
    // when the knob is destroyed.
    connect(dialog, &QDialog::accepted, this, [field, submit] {
        const QString text = field->text().trimmed();
        if (!text.isEmpty() && submit) submit(text);
    });
    // open() returns at once instead of waiting for an answer; the result arrives through the
    // accepted signal.
    dialog->open();
    field->selectAll();
    field->setFocus();
    return dialog;
}

void SoundLabKnob::renderKnob(double dpr) {
    picture_ = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so paintSoundLabKnob can work in logical pixels and reads
    // this same ratio for its glow.
    picture_.setDevicePixelRatio(dpr);
    picture_.fill(Qt::transparent);
    QPainter p(&picture_);
    paintSoundLabKnob(p, QRectF(QPointF(), QSizeF(size())), value(), params_.bipolar);
    pictureValue_ = value();
    pictureBipolar_ = params_.bipolar;
    ++renders_;
}

void SoundLabKnob::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double dpr = devicePixelRatioF();
    if (picture_.isNull() || pictureValue_ != value() || pictureBipolar_ != params_.bipolar ||
        picture_.devicePixelRatio() != dpr || picture_.size() != (QSizeF(size()) * dpr).toSize())
        renderKnob(dpr);
    p.drawImage(QPointF(), picture_);
    if (params_.valueText.isEmpty()) return;
    const double side = std::min(width(), height());
    const QRectF textBox(0.16 * side, 0, width() - 0.32 * side, height());
    QFont face = sound_lab::font(1, QFont::Bold);
    face.setPixelSize(std::max(1, int(std::lround(0.27 * side))));
    const double natural = tabularTextWidth(face, params_.valueText);
    // Text too wide for the box is shrunk in proportion: 12 pixels high and 40 wide in a box of
    // 31.28 gives 9.38, cut down to 9. The floor of 1 keeps the pixel size valid.
    if (natural > textBox.width() && natural > 0)
        face.setPixelSize(std::max(1, int(face.pixelSize() * textBox.width() / natural)));
    p.setFont(face);
    p.setPen(QColor(0xF1, 0xF3, 0xF6));
    paintTabularText(p, textBox, params_.valueText);
}

// A press only notes its height. Without a later move of a pixel no drag starts, so a plain click
// reports no change.
void SoundLabKnob::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressY_ = event->globalPosition().y();
    event->accept();
}

void SoundLabKnob::mouseMoveEvent(QMouseEvent* event) {
    const double y = event->globalPosition().y();
    // The drag starts from the press, not from the current position, so the pixels spent reaching
    // the threshold count too.
    if (pressY_ && !dragging() && std::abs(y - *pressY_) >= 1.0) beginDrag(*pressY_);
    if (dragging()) dragTo(y);
}

void SoundLabKnob::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    pressY_.reset();
    endDrag();
}

void SoundLabKnob::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) showValueDialog();
}

void SoundLabKnob::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Right:
            return step(kKeyStep);
        case Qt::Key_Down:
        case Qt::Key_Left:
            return step(-kKeyStep);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (params_.onValueSubmitted) {
                showValueDialog();
                return;
            }
            break;
        case Qt::Key_Escape:
            if (dragging()) {
                cancelDrag();
                return;
            }
            break;
        default:
            break;
    }
    // Unused keys, including Enter without onValueSubmitted and Escape outside a drag, go to the
    // base class, which lets the parent widget handle them.
    QWidget::keyPressEvent(event);
}

}  // namespace torvelina
