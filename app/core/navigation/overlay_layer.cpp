/*
 * Holds sheets and dialogs as direct child widgets, with no list of its own: the child order is
 * the stacking order, and the hidden flag tells which entries count. open adds an entry and shows
 * the layer; when a child leaves, a delayed check hides the layer again if nothing is left. A
 * filter on the parent keeps layer and entries at the parent's size.
 */
#include "app/core/navigation/overlay_layer.h"

#include <QChildEvent>
#include <QPainter>
#include <QTimer>

namespace torvelina {

namespace {

QList<OverlayEntry*> entriesOf(const OverlayLayer* layer) {
    return layer->findChildren<OverlayEntry*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

OverlayLayer::OverlayLayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("overlayLayer"));
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    hide();
}

OverlayLayer* OverlayLayer::of(QWidget* context) {
    for (QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* self = qobject_cast<OverlayLayer*>(w)) return self;
        // Looks for a layer beside the context's ancestors too, which also finds one that an
        // earlier call created on the window.
        if (auto* layer = w->findChild<OverlayLayer*>(QString(), Qt::FindDirectChildrenOnly)) return layer;
    }
    QWidget* window = context ? context->window() : nullptr;
    return window ? new OverlayLayer(window) : nullptr;
}

void OverlayLayer::open(OverlayEntry* entry) {
    entry->setParent(this);
    entry->setGeometry(rect());
    entry->show();
    entry->raise();
    // The layer becomes visible before the entry takes the focus.
    refreshVisibility();
    entry->setFocus(Qt::PopupFocusReason);
}

OverlayEntry* OverlayLayer::topEntry() const {
    // Children are kept in stacking order: the last one lies on top.
    const QList<OverlayEntry*> entries = entriesOf(this);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (!(*it)->isHidden()) return *it;
    return nullptr;
}

int OverlayLayer::entryCount() const {
    int n = 0;
    // isHidden, not isVisible: an entry shown inside a still hidden layer is not visible yet, and
    // counting by visibility would keep the layer hidden for good.
    for (OverlayEntry* e : entriesOf(this))
        if (!e->isHidden()) ++n;
    return n;
}

bool OverlayLayer::dismissTop() {
    OverlayEntry* entry = topEntry();
    if (!entry) return false;
    entry->dismiss();
    return true;
}

QImage OverlayLayer::snapshotBelow(const QRect& area) const {
    QWidget* parent = parentWidget();
    const qreal dpr = devicePixelRatioF();
    // At least one pixel, so that an empty area still gives an image a painter can open.
    QImage image((QSizeF(area.size()) * dpr).toSize().expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(parent ? parent->palette().color(QPalette::Window) : QColor(Qt::black));
    if (!parent) return image;
    QPainter painter(&image);
    for (QObject* child : parent->children()) {
        if (child == this) break;  // siblings after this one lie above it
        auto* sibling = qobject_cast<QWidget*>(child);
        if (!sibling || sibling->isHidden()) continue;
        // The area moves into the sibling's coordinates and is clipped there. With the layer at y
        // 0, a sibling at y 40 and an area from y 30 to 50, the sibling's top 10 rows are painted
        // 10 below the image's top.
        const QRect inSibling = area.translated(pos() - sibling->pos()).intersected(sibling->rect());
        if (inSibling.isEmpty()) continue;
        sibling->render(&painter, inSibling.topLeft() + sibling->pos() - pos() - area.topLeft(),
                        QRegion(inSibling), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return image;
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        for (OverlayEntry* e : entriesOf(this)) e->setGeometry(rect());
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayLayer::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (event->removed()) {
        // The removed child is half-gone here; look again once it has left.
        QTimer::singleShot(0, this, [this] { refreshVisibility(); });
    }
}

void OverlayLayer::refreshVisibility() {
    const bool any = entryCount() > 0;
    setVisible(any);
    // An empty layer hands the keyboard focus back to its parent.
    if (!any && parentWidget()) parentWidget()->setFocus();
}

}  // namespace torvelina
