/*
 * Finds the skin for a widget by climbing its parents to the nearest scope, and announces a
 * changed skin by sending an event down to the descendants. The event carries no skin, so a
 * handler asks again through of(). Widgets under a nested scope get the event too, but of() still
 * gives them the inner scope's skin.
 */
#include "app/core/skins/skin_scope.h"

#include <QCoreApplication>
#include <QPointer>

namespace torvelina {

SkinScope::SkinScope(PlayerSkin skin, QWidget* parent) : QWidget(parent), skin_(std::move(skin)) {}

void SkinScope::setSkin(const PlayerSkin& skin) {
    if (skin == skin_) return;
    // Stored before the broadcast, so handlers that call of() already see the new skin.
    skin_ = skin;
    broadcastToDescendants(this, changedEventType());
}

const PlayerSkin& SkinScope::of(const QWidget* context) {
    for (const QWidget* w = context; w; w = w->parentWidget())
        if (const auto* scope = qobject_cast<const SkinScope*>(w)) return scope->skin_;
    // Static, because the caller receives a reference that must outlive this call.
    static const PlayerSkin fallback = PlayerSkin::byId(QStringLiteral("torvelina"));
    return fallback;
}

QEvent::Type SkinScope::changedEventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void broadcastToDescendants(QWidget* root, QEvent::Type type) {
    // Handlers may rebuild their children: walk a snapshot and skip what was deleted.
    const QList<QWidget*> found = root->findChildren<QWidget*>();
    // A QPointer turns null when its widget is destroyed, which a plain pointer would not show.
    QList<QPointer<QWidget>> targets;
    targets.reserve(found.size());
    for (QWidget* w : found) targets.append(w);
    for (const QPointer<QWidget>& w : targets) {
        if (!w) continue;
        QEvent event(type);
        QCoreApplication::sendEvent(w, &event);
    }
}

}  // namespace torvelina
