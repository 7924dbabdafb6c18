#include "app/shared/widgets/snack_bar.h"

#include "app/core/skins/skin_scope.h"

#include <QEvent>
#include <QTimer>

namespace torvelina {

namespace {
constexpr int kMargin = 16;
constexpr int kMaximumWidth = 560;
}  // namespace

SnackBar* SnackBar::show(QWidget* context, const QString& text, std::chrono::milliseconds duration,
                         std::optional<QColor> background) {
    QWidget* window = context ? context->window() : nullptr;
    if (!window) return nullptr;
    for (SnackBar* shown : window->findChildren<SnackBar*>(Qt::FindDirectChildrenOnly)) shown->deleteLater();
    return new SnackBar(window, text, duration, background);
}

SnackBar::SnackBar(QWidget* window, const QString& text, std::chrono::milliseconds duration,
                   std::optional<QColor> background)
    : QLabel(text, window), duration_(duration) {
    setObjectName(QStringLiteral("snackBar"));
    setWordWrap(true);
    const PlayerSkin& skin = SkinScope::of(window);
    setStyleSheet(
        QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 8px; "
                       "padding: 12px 16px; font-size: 14px;")
            .arg(background.value_or(skin.surface).name(), skin.textPrimary.name(), skin.border.name()));
    window->installEventFilter(this);
    place();
    QLabel::show();
    raise();
    QTimer::singleShot(duration, this, &QObject::deleteLater);
}

void SnackBar::place() {
    QWidget* window = parentWidget();
    const int width = std::min(kMaximumWidth, window->width() - 2 * kMargin);
    setFixedWidth(std::max(width, 120));
    adjustSize();
    move((window->width() - this->width()) / 2, window->height() - height() - kMargin);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QLabel::eventFilter(watched, event);
}

}  // namespace torvelina
