/*
 * Draws the bar over an opened list and the two small pictures that can stand in such lists. The
 * header keeps the full title and detail, while its labels hold only the part that fits, so each
 * change of text or width cuts the stored strings again. Its button clicks leave as signals and
 * nothing here acts on them. Colours come from the skin in scope: the header sets them on its
 * children again when the skin changes, and the painted parts read them on each paint. The cover
 * asks a shared loader for its image while painting and repaints once the loader reports that
 * image.
 */
#include "app/features/library/presentation/widgets/opened_list_header.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/shared/images/placeholder_art.h"
#include "app/shared/images/sized_image_loader.h"
#include "app/shared/widgets/icon_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace torvelina::library {

// The header becomes the parent of `picture` and deletes it with itself; it is used unchecked, so
// it must not be null. Colours are set last because refreshColours() touches both buttons and both
// labels.
OpenedListHeader::OpenedListHeader(QWidget* picture, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 12, 8);
    row->setSpacing(10);
    back_ = new IconButton(icons::arrowBackRounded, 22, this);
    back_->setObjectName(QStringLiteral("openedListBack"));
    back_->setFixedSize(40, 40);
    back_->setCursor(Qt::PointingHandCursor);
    row->addWidget(back_);
    picture->setParent(this);
    row->addWidget(picture);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("openedListTitle"));
    detail_ = new QLabel(this);
    detail_->setObjectName(QStringLiteral("openedListDetail"));
    for (QLabel* label : {title_, detail_}) label->setMinimumWidth(0);
    texts->addWidget(title_);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
    play_ = new IconButton(icons::playArrowRounded, 26, this);
    play_->setObjectName(QStringLiteral("openedListPlay"));
    play_->setFixedSize(44, 44);
    play_->setCursor(Qt::PointingHandCursor);
    row->addWidget(play_);
    connect(back_, &QAbstractButton::clicked, this, &OpenedListHeader::backRequested);
    connect(play_, &QAbstractButton::clicked, this, &OpenedListHeader::playRequested);
    refreshColours();
}

// The accessible name takes the whole title, as the label itself may hold a shortened one.
void OpenedListHeader::setTexts(const QString& title, const QString& detail) {
    titleText_ = title;
    detailText_ = detail;
    title_->setAccessibleName(title);
    elide();
}

void OpenedListHeader::setToolTips(const QString& back, const QString& play) {
    back_->setToolTip(back);
    back_->setAccessibleName(back);
    play_->setToolTip(play);
    play_->setAccessibleName(play);
}

// The button's state must change before the colours, because refreshColours() reads it to choose
// the strength of the disc.
void OpenedListHeader::setPlayEnabled(bool enabled) {
    play_->setEnabled(enabled);
    refreshColours();
}

// Cutting starts from the stored strings, not from the labels, so a wider header brings lost text
// back. The title's width serves both labels, since they share one column. A new text can cause
// another layout request and so another call, which settles because the same width gives the same
// text.
void OpenedListHeader::elide() {
    // One line each, cut with an ellipsis at the width the row leaves them.
    const int width = std::max(0, title_->width());
    title_->setText(title_->fontMetrics().elidedText(titleText_, Qt::ElideRight, width));
    detail_->setText(detail_->fontMetrics().elidedText(detailText_, Qt::ElideRight, width));
}

void OpenedListHeader::refreshColours() {
    const PlayerSkin& skin = SkinScope::of(this);
    back_->setIconColor(skin.accent);
    QColor disc = skin.accent;
    // A disabled button keeps its accent disc at 35 % opacity; the glyph on it stays in the
    // background colour.
    if (!play_->isEnabled()) disc.setAlphaF(0.35);
    play_->setDisc(disc);
    play_->setIconColor(skin.background);
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 700;").arg(skin.textPrimary.name()));
    detail_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(skin.textSecondary.name()));
}

void OpenedListHeader::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    QColor fill = skin.surface;
    fill.setAlphaF(0.72);
    p.fillRect(rect(), fill);
    QColor line = skin.border;
    line.setAlphaF(0.5);
    p.setPen(line);
    // The last pixel row inside the widget: a header 60 high draws its line at y = 59, as y = 60
    // would be clipped away.
    p.drawLine(0, height() - 1, width(), height() - 1);
}

bool OpenedListHeader::event(QEvent* event) {
    if (event->type() == SkinScope::changedEventType()) refreshColours();
    // The labels can get another width while the header keeps its size, which resizeEvent() would
    // not notice.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) elide();
    return QWidget::event(event);
}

void OpenedListHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elide();
}

InitialCircle::InitialCircle(int side, QWidget* parent) : QWidget(parent) { setFixedSize(side, side); }

void InitialCircle::setInitial(const QString& initial) {
    initial_ = initial;
    update();
}

// The half-pixel inset keeps the smoothed edge inside the widget. The letter is 9/20 of the height
// but at least 10 px: a side of 40 gives 18, while a side of 20 would give 9 and gets 10.
void InitialCircle::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = skin.accent;
    fill.setAlphaF(0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    QFont font(skin.titleFont);
    font.setPixelSize(std::max(10, height() * 9 / 20));
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(skin.accent);
    p.drawText(rect(), Qt::AlignCenter, initial_);
}

CoverSquare::CoverSquare(int side, int decodeSide, QWidget* parent) : QWidget(parent), decodeSide_(decodeSide) {
    setFixedSize(side, side);
    // The loader is shared, so it also reports other pictures and other decode sizes; only this
    // path at this size causes a repaint. With `this` as the context, the connection ends with the
    // widget.
    connect(&SizedImageLoader::shared(), &SizedImageLoader::loaded, this, [this](const QString& source, int decoded) {
        if (path_ && source == *path_ && decoded == decodeSide_) update();
    });
}

// An empty path counts as no path, so the other methods need only test whether `path_` is set.
void CoverSquare::setSource(const std::optional<QString>& path) {
    path_ = path && !path->isEmpty() ? path : std::nullopt;
    update();
}

void CoverSquare::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 4, 4);
    p.setClipPath(clip);
    p.fillRect(rect(), skin.surface);
    std::optional<QImage> picture;
    if (path_) picture = SizedImageLoader::shared().get(*path_, decodeSide_);
    if (picture && !picture->isNull()) {
        // The picture fills the square without distortion and the clip cuts the excess evenly. A
        // 200 x 100 picture in a square of 40 becomes 80 x 40 and starts at x = -20.
        const QSizeF scaled = QSizeF(picture->size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                           scaled.height()),
                    *picture);
        return;
    }
    // Reached without a path, and also while the loader has no usable image for it. If the icon is
    // null too, the plain surface square remains.
    const QImage icon = placeholderArt(width(), devicePixelRatioF());
    if (!icon.isNull()) p.drawImage(QRectF(rect()), icon);
}

}  // namespace torvelina::library
