/*
 * Turns a playing format into two centred rows and a clickable way to the signal path page. The
 * constructor reads the current format once; after that the owner's setFormat and setPlaced change
 * the kept state, and both end in refresh, the one place that sets texts, colours and visibility.
 * Skin and language events run refresh again on the kept format. The codec text is drawn by its
 * own small widget, since a gradient fill needs a text path.
 */
#include "app/features/player/presentation/widgets/now_playing_format_bar.h"

#include "app/core/navigation/navigation_stack.h"
#include "app/core/skins/skin_scope.h"
#include "app/features/playback/presentation/providers/now_playing_format_provider.h"
#include "app/features/playback/presentation/providers/track_format_provider.h"
#include "app/features/player/presentation/pages/signal_path_page.h"
#include "app/features/player/presentation/widgets/tract_lamp_dot.h"
#include "app/shared/widgets/elided_label.h"
#include "app/shared/widgets/label_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace torvelina::player {

namespace {

constexpr int kFormatLampSize = 13;
constexpr int kFormatLampGap = 7;
constexpr int kCodecPixelSize = 14;
constexpr int kOutputPixelSize = 11;

QFont codecFont(const PlayerSkin& skin) {
    QFont font(skin.bodyFont);
    font.setPixelSize(kCodecPixelSize);
    font.setWeight(QFont::ExtraBold);
    return font;
}

}  // namespace

// DSD is asked first, so a label that passes both tests gets the DSD paint.
CodecPaint codecPaintOf(const QString& label) {
    if (playback::isDsdCodec(label)) return CodecPaint::dsd;
    if (playback::isLosslessCodec(label)) return CodecPaint::lossless;
    return CodecPaint::plain;
}

CodecLabel::CodecLabel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("formatBarCodec"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Must run again after a skin change, because the font and accent are copies; updateGeometry makes
// the layout ask sizeHint for the new text's width.
void CodecLabel::setLook(const QString& text, const QColor& accent) {
    text_ = text;
    paint_ = codecPaintOf(text);
    accent_ = accent;
    // Its own font: the application's style sheet would give the widget the body font.
    font_ = codecFont(SkinScope::of(this));
    updateGeometry();
    update();
}

QSize CodecLabel::sizeHint() const {
    // The two extra pixels match the text's start at x = 1 in paintEvent, one on each side.
    const QFontMetrics metrics(font_);
    return {metrics.horizontalAdvance(text_) + 2, metrics.height()};
}

void CodecLabel::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font_);
    QPainterPath path;
    // addText takes the baseline, not the top: in a height of 20 with a font height of 18 and an
    // ascent of 14, the baseline lies at 1 + 14 = 15.
    path.addText(QPointF(1, (height() - metrics.height()) / 2.0 + metrics.ascent()), font_, text_);
    const QRectF box = path.boundingRect();
    if (paint_ == CodecPaint::plain) {
        painter.fillPath(path, accent_);
        return;
    }
    // The gradient runs over the glyphs' own bounds, so a short label shows both end colours too.
    QLinearGradient gradient(box.topLeft(), box.topRight());
    const bool dsd = paint_ == CodecPaint::dsd;
    gradient.setColorAt(0.0, QColor::fromRgba(dsd ? 0xFF8CFF8A : 0xFF3DDCFF));
    gradient.setColorAt(1.0, QColor::fromRgba(dsd ? 0xFF00D84A : 0xFFB388FF));
    painter.fillPath(path, gradient);
}

NowPlayingFormatBar::NowPlayingFormatBar(ProviderContainer* container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("nowPlayingFormatBar"));
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab too; Enter or Space opens the page as a click does.
    setFocusPolicy(Qt::TabFocus);
    auto* column = new QVBoxLayout(this);
    // A little room around both rows takes the click too.
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(2);

    auto* first = new QHBoxLayout;
    first->setSpacing(0);
    codec_ = new CodecLabel(this);
    separator_ = new QLabel(QStringLiteral(" • "), this);
    separator_->setObjectName(QStringLiteral("formatBarSeparator"));
    detail_ = new ElidedLabel(this);
    detail_->setObjectName(QStringLiteral("formatBarDetail"));
    detail_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The equal stretches at both ends share the spare width, which keeps the row centred.
    first->addStretch(1);
    first->addWidget(codec_);
    first->addWidget(separator_);
    first->addWidget(detail_);
    first->addStretch(1);
    column->addLayout(first);

    outputRow_ = new QWidget(this);
    outputRow_->setObjectName(QStringLiteral("formatBarOutputRow"));
    auto* second = new QHBoxLayout(outputRow_);
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(0);
    lamp_ = new TractLampDot(container_, kFormatLampSize, outputRow_);
    output_ = new ElidedLabel(outputRow_);
    output_->setObjectName(QStringLiteral("formatBarOutput"));
    output_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    second->addStretch(1);
    // For example, a lamp widget 21 wide has (21 - 13) / 2 = 4 pixels of glow room on each side,
    // so 7 - 4 = 3 are added; max keeps a wide glow from giving a negative gap.
    second->addWidget(lamp_);
    // The lamp's widget leaves room for its glow; the gap is counted from the dot itself.
    second->addSpacing(std::max(0, kFormatLampGap - (lamp_->width() - kFormatLampSize) / 2));
    second->addWidget(output_);
    second->addStretch(1);
    column->addWidget(outputRow_);
    // Clicks on the parts fall through to the bar, whose mouseReleaseEvent handles them; codec_
    // sets the same attribute itself.
    for (QWidget* part : {static_cast<QWidget*>(separator_), static_cast<QWidget*>(detail_),
                          static_cast<QWidget*>(outputRow_), static_cast<QWidget*>(lamp_),
                          static_cast<QWidget*>(output_)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    // A read, not a subscription: later formats come through setFormat. Without a container or a
    // value yet, format_ stays empty and refresh hides the bar.
    if (container_) {
        if (const auto* format = container_->read(playback::nowPlayingFormatProvider).valueOrNull()) format_ = *format;
    }
    refresh();
}

NowPlayingFormatBar::~NowPlayingFormatBar() = default;

// Defined here because the header only forward-declares ElidedLabel, and the conversion to QLabel
// needs the full type.
QLabel* NowPlayingFormatBar::outputLabel() const { return output_; }

void NowPlayingFormatBar::setFormat(const std::optional<playback::NowPlayingFormat>& format) {
    if (format == format_) return;
    format_ = format;
    refresh();
}

void NowPlayingFormatBar::setPlaced(bool placed) {
    if (placed == placed_) return;
    placed_ = placed;
    refresh();
}

// isHidden tells what refresh chose for the separator even when the bar itself is not on screen,
// where isVisible would be false. While the bar is hidden this still gives the last texts shown.
QString NowPlayingFormatBar::shownText() const {
    return codec_->text() + (separator_->isHidden() ? QString() : separator_->text()) + detail_->text();
}

// Decides the bar's own visibility as well, so an owner that wants it gone uses setPlaced(false);
// after a plain hide() the next refresh could show it again.
void NowPlayingFormatBar::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const bool shown = placed_ && format_ && !format_->formatLine().isEmpty();
    // Leaves before the optional format_ is read below; the parts keep their old contents.
    if (!shown) {
        hide();
        return;
    }
    const QString codec = format_->codecLabel().value_or(QString());
    const QString detail = format_->detailLine();
    codec_->setLook(codec, skin.accent);
    codec_->setVisible(!codec.isEmpty());
    // The dot stands only between two texts: with no codec or no detail it would hang at one end.
    separator_->setVisible(!codec.isEmpty() && !detail.isEmpty());
    detail_->setText(detail);
    detail_->setVisible(!detail.isEmpty());
    const LabelStyle primary{skin.textPrimary, kCodecPixelSize, 400, skin.bodyFont};
    styleLabel(separator_, primary);
    styleLabel(detail_, primary);

    // Hiding the row takes the lamp with it, as the lamp is its child.
    outputRow_->setVisible(!format_->outputLabel.isEmpty());
    styleLabel(output_, {skin.textSecondary, kOutputPixelSize, 400, skin.bodyFont});
    output_->setText(format_->outputLabel);
    setAccessibleName(format_->formatLine());
    show();
}

void NowPlayingFormatBar::openSignalPath() {
    // Does nothing when the bar is not inside a navigation stack.
    auto* stack = NavigationStack::of(this);
    if (!stack) return;
    stack->push(new SignalPathPage(container_));
}

void NowPlayingFormatBar::mouseReleaseEvent(QMouseEvent* event) {
    // Acts on release and only inside the bar, so dragging off before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        openSignalPath();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void NowPlayingFormatBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        event->accept();
        openSignalPath();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool NowPlayingFormatBar::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refresh();
    return QWidget::event(event);
}

}  // namespace torvelina::player
