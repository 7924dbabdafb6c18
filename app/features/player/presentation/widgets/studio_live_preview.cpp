/*
 * Shows a miniature player drawn in a given skin. setSkin() stores the skin and, when the
 * background builder differs, rebuilds the pair of child widgets: a drawing widget and the
 * backdrop the builder wraps around it. The drawing reads the skin back from its owner at paint
 * time, so other skin changes need just a repaint. resizeEvent() cuts the backdrop to rounded
 * corners.
 */
#include "app/features/player/presentation/widgets/studio_live_preview.h"

#include "app/core/theme/material_icons.h"
#include "app/features/player/presentation/widgets/skin_glow.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace torvelina::player {

namespace {

constexpr double kPreviewRadius = 12;

class StudioPreviewDrawing : public QWidget {
public:
    // Made without a parent, because the background builder is handed the widget to place. The
    // owner is kept as a plain pointer and must outlive the drawing.
    explicit StudioPreviewDrawing(StudioLivePreview* owner) : owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const PlayerSkin& skin = owner_->skin();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Centred vertically; at a height of 120 the top is (120 - 94) / 2 = 13, equal to the left
        // margin.
        const QRectF tile(13, (height() - 94) / 2.0, 94, 94);
        paintSoftGlow(p, tile, 10, skin.glowColor(0.6), 20, 3);
        p.setPen(QPen(skin.accent, 2));
        p.setBrush(skin.surface);
        p.drawRoundedRect(tile.adjusted(1, 1, -1, -1), 10, 10);
        const QPixmap note = MaterialIcons::pixmap(MaterialIcon{"music_note", MaterialIcon::Style::round}, 34,
                                                   skin.accentGlow, devicePixelRatioF());
        p.drawPixmap(QPointF(tile.center().x() - 17, tile.center().y() - 17), note);

        const double left = tile.right() + 14;
        double y = tile.top() + 14;
        p.setPen(Qt::NoPen);
        p.setBrush(skin.accent);
        p.drawRoundedRect(QRectF(left, y, 110, 8), 4, 4);
        y += 8 + 7;
        p.setBrush(skin.accentGlow);
        p.drawRoundedRect(QRectF(left, y, 70, 6), 3, 3);
        y += 6 + 14;
        const QRectF play(left, y, 34, 34);
        paintSoftGlow(p, play, 17, skin.glowColor(0.7), 16, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(skin.accent);
        p.drawEllipse(play);
        const QPointF c = play.center();
        QPolygonF triangle;
        // The offsets add up to zero on both axes, so the triangle's centre of mass, not its
        // bounding box, sits in the middle of the circle.
        triangle << c + QPointF(-4, -7) << c + QPointF(8, 0) << c + QPointF(-4, 7);
        p.setBrush(skin.background);
        p.drawPolygon(triangle);
        if (!skin.animatedVisuals) return;
        double x = play.right() + 12;
        for (const int h : {10, 20, 13, 24, 16}) {
            p.setBrush(skin.accent);
            // Bars share a bottom edge 12 below the button's centre and grow upwards; each is 4
            // wide in a step of 8.
            p.drawRoundedRect(QRectF(x + 2, c.y() + 12 - h, 4, h), 1, 1);
            x += 8;
        }
    }

private:
    StudioLivePreview* owner_;
};

}  // namespace

StudioLivePreview::StudioLivePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("studioLivePreview"));
    setFixedHeight(kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void StudioLivePreview::setSkin(const PlayerSkin& skin) {
    // The first call has to build the backdrop even if the builder equals that of the default
    // skin.
    const bool newBackdrop = !backdrop_ || skin.backgroundBuilder != skin_.backgroundBuilder;
    skin_ = skin;
    if (newBackdrop) {
        // The level's background: textured from the rich level on, plain below it.
        delete backdrop_;
        drawing_ = new StudioPreviewDrawing(this);
        backdrop_ = skin_.backgroundBuilder.wrap(drawing_, this);
        layout()->addWidget(backdrop_);
        QResizeEvent resize(size(), size());
        // Adding a child does not resize this widget, so the new backdrop would stay without its
        // mask until the next real resize.
        resizeEvent(&resize);
    }
    drawing_->update();
}

void StudioLivePreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizes can arrive before the first setSkin(), when there is nothing to mask.
    if (!backdrop_) return;
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size())), kPreviewRadius, kPreviewRadius);
    // The path is in this widget's coordinates; it fits the backdrop because the layout has no
    // margins and the two share an origin.
    backdrop_->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

}  // namespace torvelina::player
