/*
 * Builds tappable cards whose frame and selection mark run on two animations between 0 (idle) and
 * 1 (current). The base class owns the animations, the tap and key handling and a transparent
 * overlay child. It paints the glow behind the content itself, while the overlay calls back into
 * it to paint the border and the mark on top. Subclasses supply the colours through virtual
 * methods, lay out their content and then raise the overlay, because children created later stack
 * above it. One subclass keeps the skin it was built with; the other is refilled through setSkin,
 * which also decides whether it is current.
 */
#include "app/features/player/presentation/widgets/skin_cards.h"

#include "app/core/theme/material_icons.h"
#include "app/features/player/presentation/widgets/skin_glow.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/label_style.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace torvelina::player {

namespace {

constexpr int kCardGlowRoom = 6;  // half of the 12 pixels between cards
constexpr double kSkinCardRadius = 16;
constexpr int kIconCircle = 48;
constexpr int kMarkSide = 24;

// Scales the alpha the colour already has instead of replacing it: a colour at alpha 0.5 toned by
// 0.4 ends at 0.2.
QColor cardTone(QColor colour, double opacity) {
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

// Alpha is blended along with the channels, so a rim at alpha 0.2 on its way to an opaque accent
// stands at 0.6 when t is 0.5. t must stay within 0 to 1, which holds because the frame's OutCubic
// curve does not overshoot.
QColor mixCardColours(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

// The icon (an emoji) in a circle tinted and ringed with an accent.
class SkinIconCircle : public QWidget {
public:
    SkinIconCircle(QString icon, QColor accent, QWidget* parent)
        : QWidget(parent), icon_(std::move(icon)), accent_(accent) {
        setFixedSize(kIconCircle, kIconCircle);
    }
    void set(QString icon, QColor accent) {
        icon_ = std::move(icon);
        accent_ = accent;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(cardTone(accent_, 0.4), 1.5));
        p.setBrush(cardTone(accent_, 0.15));
        // The 1.5-pixel pen reaches 0.75 pixels outside the ellipse, so an inset of 1 keeps the
        // ring from being cut at the widget's edge.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        QFont font;
        font.setFamilies({QStringLiteral("Noto Color Emoji")});
        font.setPixelSize(22);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, icon_);
    }

private:
    QString icon_;
    QColor accent_;
};

// The skin's accent, surface and primary text colours as three dots.
class SkinColourDots : public QWidget {
public:
    SkinColourDots(const PlayerSkin& skin, QWidget* parent)
        : QWidget(parent), colours_{skin.accent, skin.surface, skin.textPrimary} {
        // Three 10-pixel dots, two 3-pixel gaps and 1 pixel at either end for the rims make 38.
        // The dots start at x = 1, 14 and 27, a step of 13.
        setFixedSize(3 * 10 + 2 * 3 + 2, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(QColor(255, 255, 255, 51), 1));
            p.setBrush(colours_[i]);
            p.drawEllipse(QRectF(1 + i * 13, 1, 10, 10));
        }
    }

private:
    QColor colours_[3];
};

}  // namespace

// A parent paints before its children, so a border drawn in the card's own paintEvent would lie
// under the content. This child draws it on top instead, and lets mouse events through so that
// clicks still reach the card.
class AppearanceCardOverlay : public QWidget {
public:
    explicit AppearanceCardOverlay(AppearanceCard* card) : QWidget(card), card_(card) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        card_->paintOverlay(p);
    }

private:
    AppearanceCard* card_;
};

AppearanceCard::AppearanceCard(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    overlay_ = new AppearanceCardOverlay(this);
    frame_.setDuration(300);
    frame_.setEasingCurve(QEasingCurve::OutCubic);
    mark_.setDuration(200);
    for (QVariantAnimation* a : {&frame_, &mark_}) {
        a->setStartValue(0.0);
        a->setEndValue(0.0);
        connect(a, &QVariantAnimation::valueChanged, this, [this] {
            update();
            overlay_->update();
        });
    }
}

// Does nothing when the card already rests in the wanted state. Checking the frame alone is
// enough: both animations start together and the mark's 200 ms end before the frame's 300 ms.
void AppearanceCard::setCurrent(bool current) {
    if (current == current_ && frame_.state() == QAbstractAnimation::Stopped &&
        frame_.currentValue().toDouble() == (current ? 1.0 : 0.0))
        return;
    current_ = current;
    for (QVariantAnimation* a : {&frame_, &mark_}) {
        // Read before the key values change, because setting them recomputes the current value. A
        // card deselected while at 0.4 then runs from 0.4 to 0 without a jump.
        const double from = a->currentValue().toDouble();
        a->stop();
        a->setStartValue(from);
        a->setEndValue(current ? 1.0 : 0.0);
        // Not yet shown: take the state at once.
        if (!isVisible()) a->setStartValue(a->endValue());
        a->start();
    }
}

QRectF AppearanceCard::frameRect() const {
    return QRectF(rect()).adjusted(kCardGlowRoom, kCardGlowRoom, -kCardGlowRoom, -kCardGlowRoom);
}

void AppearanceCard::paintEvent(QPaintEvent*) {
    if (!hasGlow()) return;
    const double t = frame_.currentValue().toDouble();
    if (t <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintSoftGlow(p, frameRect(), kSkinCardRadius, cardTone(frameSkin().accent, 0.25 * t), 16, 2);
}

void AppearanceCard::paintOverlay(QPainter& p) {
    const PlayerSkin& skin = frameSkin();
    const double t = frame_.currentValue().toDouble();
    // The stroke grows from 1 to 2.5 pixels. Insetting by half of it keeps the outer edge on
    // frameRect: at full width the path lies 1.25 pixels inside.
    const double width = 1.0 + 1.5 * t;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(mixCardColours(idleRim(), skin.accent, t), width));
    const double inset = width / 2;
    p.drawRoundedRect(frameRect().adjusted(inset, inset, -inset, -inset), kSkinCardRadius, kSkinCardRadius);
    if (!hasMark()) return;
    const double m = mark_.currentValue().toDouble();
    // Placed 16 pixels from the frame's right edge and centred vertically. The layout does not
    // know about this area, so a card with a mark must keep its content out of it.
    const QRectF mark(frameRect().right() - 16 - kMarkSide, frameRect().center().y() - kMarkSide / 2.0,
                      kMarkSide, kMarkSide);
    // The muted ring fades out while the accent fill fades in, so at m = 0 only the ring shows and
    // at m = 1 only the filled circle with its tick.
    p.setPen(QPen(cardTone(skin.textMuted, 0.5 * (1 - m)), 2));
    p.setBrush(cardTone(skin.accent, m));
    p.drawEllipse(mark.adjusted(1, 1, -1, -1));
    if (m > 0) {
        QPen tick(cardTone(skin.background, m), 2.5);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        p.setPen(tick);
        p.setBrush(Qt::NoBrush);
        QPolygonF check;
        check << mark.topLeft() + QPointF(6.5, 12.5) << mark.topLeft() + QPointF(10.5, 16.5)
              << mark.topLeft() + QPointF(17.5, 8.5);
        p.drawPolyline(check);
    }
}

void AppearanceCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The overlay is in no layout and has to be resized by hand; an override of this method must
    // call it.
    overlay_->setGeometry(rect());
}

void AppearanceCard::mouseReleaseEvent(QMouseEvent* event) {
    // The position is checked because the release is delivered here even after the pointer was
    // dragged off the card; letting go outside cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void AppearanceCard::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        onTap_) {
        onTap_();
        return;
    }
    // Other keys, and the activation keys while no callback is set, go on to the default handling.
    QWidget::keyPressEvent(event);
}

SkinCard::SkinCard(PlayerSkin skin, QWidget* parent) : AppearanceCard(parent), skin_(std::move(skin)) {
    setObjectName(QStringLiteral("skinCard_") + skin_.id);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kCardGlowRoom, kCardGlowRoom, kCardGlowRoom, kCardGlowRoom);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    // The right margin keeps the texts clear of the selection mark: 16 to the edge, 24 for the
    // mark and a gap of 12, together 52 pixels.
    row->setContentsMargins(16, 16, 16 + kMarkSide + 12, 16);
    row->setSpacing(14);
    row->addWidget(new SkinIconCircle(skin_.icon, skin_.accent, content), 0,
                   Qt::AlignLeft | Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    name_ = new QLabel(content);
    description_ = new QLabel(content);
    description_->setWordWrap(true);
    description_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    texts->addWidget(name_);
    texts->addWidget(description_);
    texts->addWidget(new SkinColourDots(skin_, content), 0, Qt::AlignLeft);
    row->addLayout(texts, 1);
    // Each card stands on its own skin's background, never on the user's dressed one.
    backdrop_ = skin_.backgroundBuilder.wrap(content, this);
    outer->addWidget(backdrop_);
    // The overlay was created in the base constructor, before the backdrop, and would otherwise be
    // covered by it.
    overlay_->raise();
    retranslate();
}

void SkinCard::retranslate() {
    name_->setText(skin_.name());
    styleLabel(name_, {skin_.textPrimary, 17, 700, skin_.titleFont});
    description_->setText(skin_.description());
    styleLabel(description_, {skin_.textSecondary, 12, 400, skin_.bodyFont});
}

QColor SkinCard::idleRim() const { return cardTone(skin_.accent, 0.2); }

void SkinCard::resizeEvent(QResizeEvent* event) {
    AppearanceCard::resizeEvent(event);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(0, 0), frameRect().size()), kSkinCardRadius, kSkinCardRadius);
    // The backdrop is a rectangle and would show square corners outside the rounded border. The
    // mask is in its own coordinates, hence the origin at 0,0, and takes the frame's size because
    // the layout margins equal the glow room. A mask has hard edges; the antialiased border is
    // drawn over them.
    backdrop_->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

StudioCard::StudioCard(QWidget* parent) : AppearanceCard(parent) {
    setObjectName(QStringLiteral("skinCard_studio"));
    auto* row = new QHBoxLayout(this);
    // The content lies directly on the card with no backdrop between, so the glow room is added to
    // the inner padding: 22 pixels on each side.
    row->setContentsMargins(kCardGlowRoom + 16, kCardGlowRoom + 16, kCardGlowRoom + 16, kCardGlowRoom + 16);
    row->setSpacing(14);
    icon_ = new SkinIconCircle(QStringLiteral("🎛"), QColor(), this);
    row->addWidget(icon_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    name_ = new QLabel(this);
    description_ = new QLabel(this);
    description_->setWordWrap(true);
    texts->addWidget(name_);
    texts->addWidget(description_);
    row->addLayout(texts, 1);
    chevron_ = new QLabel(this);
    chevron_->setFixedSize(24, 24);
    row->addWidget(chevron_, 0, Qt::AlignVCenter);
    overlay_->raise();
}

// The constructor leaves the texts and the chevron empty, so this must run before the card is
// shown, and again whenever the skin or the language changes.
void StudioCard::setSkin(const PlayerSkin& current) {
    skin_ = current;
    const AppLocalizations& t = AppLocalizations::of(this);
    // Valid because the constructor always puts a SkinIconCircle here; the member is a plain
    // QWidget since that class is local to this source file.
    static_cast<SkinIconCircle*>(icon_)->set(QStringLiteral("🎛"), skin_.accent);
    name_->setText(t.skinNameStudio());
    styleLabel(name_, {skin_.textPrimary, 17, 700, skin_.titleFont});
    description_->setText(t.skinDescStudio());
    styleLabel(description_, {skin_.textSecondary, 12, 400, skin_.bodyFont});
    chevron_->setPixmap(
        MaterialIcons::pixmap(icons::chevronRightRounded, 24, skin_.accent, devicePixelRatioF()));
    setCurrent(skin_.id == QLatin1String("studio"));
    // setCurrent may return early when only the colours changed, so both layers are repainted
    // explicitly.
    update();
    overlay_->update();
}

QColor StudioCard::idleRim() const { return cardTone(skin_.accent, 0.3); }

// Replaces the base painting entirely: a plain surface fill takes the place of the glow, and the
// border still comes from the overlay.
void StudioCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(skin_.surface);
    p.drawRoundedRect(frameRect(), kSkinCardRadius, kSkinCardRadius);
}

}  // namespace torvelina::player
