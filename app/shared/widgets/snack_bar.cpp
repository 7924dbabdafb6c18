/*
 * Puts a message label at the bottom centre of a window and has it delete itself when its time
 * runs out. The static show finds the window, schedules older messages for deletion and builds the
 * new one as the window's child; the constructor styles it, places it and starts the timer. A
 * resize of the window, seen through the event filter, and a new action both lead back to place,
 * which works out the geometry afresh.
 */
#include "app/shared/widgets/snack_bar.h"

#include "app/core/skins/skin_scope.h"

#include <QEvent>
#include <QPushButton>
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
    // The label is the timer's context object, so deleting it earlier, after a click or for a
    // newer message, cancels the pending call.
    QTimer::singleShot(duration, this, &QObject::deleteLater);
}

void SnackBar::addAction(const QString& text, std::function<void()> onAction) {
    const PlayerSkin& skin = SkinScope::of(parentWidget());
    auto* button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("snackBarAction"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 700; border: none; padding: 4px 8px; "
                                         "background: transparent; }")
                              .arg(skin.accent.name()));
    button->adjustSize();
    // The appended declaration overrides the right side of the earlier padding. A button 80 wide
    // gives 104: the 12 pixels place leaves to its right, plus 12 between it and the text.
    setStyleSheet(styleSheet() + QStringLiteral(" padding-right: %1px;").arg(button->width() + 24));
    connect(button, &QPushButton::clicked, this, [this, onAction = std::move(onAction)] {
        hide();
        // Deferred deletion keeps the label and this lambda alive while onAction runs.
        deleteLater();
        if (onAction) onAction();
    });
    place();
}

void SnackBar::place() {
    QWidget* window = parentWidget();
    // A window 1000 wide gives 560, one 400 wide gives 368. The width is fixed first because the
    // wrapped text's height depends on it.
    const int width = std::min(kMaximumWidth, window->width() - 2 * kMargin);
    setFixedWidth(std::max(width, 120));
    adjustSize();
    move((window->width() - this->width()) / 2, window->height() - height() - kMargin);
    if (auto* action = findChild<QPushButton*>(QStringLiteral("snackBarAction"), Qt::FindDirectChildrenOnly))
        action->move(this->width() - action->width() - 12, (height() - action->height()) / 2);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QLabel::eventFilter(watched, event);
}

}  // namespace torvelina
