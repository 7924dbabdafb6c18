/*
 * Shows a lyrics panel as an overlay at the bottom of the window, above a dimmed page.
 * openLyricsSheet() finds the overlay layer, builds the panel and wraps it in a sheet that carries
 * the page's skin in its own SkinScope. The sheet places that scope by hand from panelRect(),
 * which also decides whether a press falls outside and dismisses it.
 */
#include "app/features/player/presentation/widgets/lyrics_sheet.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/library/data/lyrics/lyrics_service.h"
#include "app/features/player/presentation/widgets/lyrics_panel.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace torvelina::player {

namespace {

constexpr QRgb kLyricsBarrier = 0x99000000;  // black at 60 %

}  // namespace

LyricsSheet::LyricsSheet(LyricsPanel* panel, const PlayerSkin& skin, QWidget* parent)
    : OverlayEntry(parent), scope_(new SkinScope(skin, this)), panel_(panel) {
    setObjectName(QStringLiteral("lyricsSheet"));
    setFocusPolicy(Qt::StrongFocus);
    // Adding the panel to this layout makes it a child of the scope, which is a child of the
    // sheet, so deleting the sheet deletes both.
    auto* scopeLayout = new QGridLayout(scope_);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    scopeLayout->addWidget(panel_);
}

QRect LyricsSheet::panelRect() const {
    // Centred and capped in width, flush with the bottom. A sheet of 1000 x 810 gives w = 640, h =
    // 664 (664.2 cut), x = 180 and y = 146.
    const int w = std::min(width(), kMaxWidth);
    const int h = int(height() * kHeightShare);
    return {(width() - w) / 2, height() - h, w, h};
}

void LyricsSheet::dismiss() {
    // A second call does nothing. Deletion waits for the event loop, so dismissing from the
    // sheet's own mouse handler leaves the object valid until that handler returns.
    if (closed_) return;
    closed_ = true;
    hide();
    deleteLater();
}

void LyricsSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(kLyricsBarrier));
}

void LyricsSheet::resizeEvent(QResizeEvent* event) {
    OverlayEntry::resizeEvent(event);
    // No layout manages the scope, so it must be moved on each resize.
    scope_->setGeometry(panelRect());
}

void LyricsSheet::showEvent(QShowEvent* event) {
    OverlayEntry::showEvent(event);
    scope_->setGeometry(panelRect());
    setFocus();
}

void LyricsSheet::mousePressEvent(QMouseEvent* event) {
    // Every press is accepted, whether it dismisses or not, so none travels on to the parent
    // widget.
    if (event->button() == Qt::LeftButton && !panelRect().contains(event->position().toPoint())) dismiss();
    event->accept();
}

LyricsSheet* openLyricsSheet(QWidget* context, ProviderContainer* container, std::optional<QString> path,
                             QString title) {
    if (!context) return nullptr;
    OverlayLayer* layer = OverlayLayer::of(context);
    if (!layer) return nullptr;
    LyricsPanel::Setup setup;
    setup.path = std::move(path);
    setup.title = std::move(title);
    // Without a container the service stays null and the panel shows its empty page.
    if (container) setup.service = container->read(library::lyricsServiceProvider);
    auto* sheet = new LyricsSheet(new LyricsPanel(std::move(setup), container), SkinScope::of(context));
    layer->open(sheet);
    return sheet;
}

}  // namespace torvelina::player
