/*
 * Shows a column of entry buttons in a panel laid over the overlay and delivers the outcome
 * through a future. An enabled button's click, a press outside the panel, Escape and dismiss()
 * meet in closeWith(), which settles the promise and schedules deletion. A popup destroyed without
 * that settles it in the destructor with an empty string, so a waiting caller is released. Both
 * paths go by closed_, because a promise must not be finished twice.
 */
#include "app/features/library/presentation/widgets/track_menu_popup.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace torvelina::library {

namespace {
constexpr int kIconSize = 20;
}  // namespace

TrackMenuPopup::TrackMenuPopup(const QList<Entry>& entries, const QColor& background, QPoint at,
                               QWidget* parent)
    : OverlayEntry(parent), at_(at), promise_(std::make_shared<QPromise<QString>>()) {
    setObjectName(QStringLiteral("track-context-menu"));
    promise_->start();
    future_ = promise_->future();
    setFocusPolicy(Qt::StrongFocus);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("track-context-menu-panel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and rounding on the panel; a bare rule would reach the
    // buttons inside it too.
    panel_->setStyleSheet(QStringLiteral("#track-context-menu-panel { background: %1; border-radius: 4px; }")
                              .arg(background.name()));
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(0);
    for (const Entry& entry : entries) {
        if (entry.dividerAbove) {
            auto* line = new QFrame(panel_);
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 40);"));
            layout->addWidget(line);
        }
        const QString text = entry.detail.isEmpty() ? entry.text : entry.text + QLatin1Char('\n') + entry.detail;
        auto* button = new QPushButton(
            QIcon(MaterialIcons::pixmap(entry.icon, kIconSize, entry.color, devicePixelRatioF())), text, panel_);
        button->setObjectName(entry.value);
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setFlat(true);
        button->setEnabled(entry.enabled);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; padding: 8px 16px; "
                                             "border: none; font-weight: %2; } QPushButton:hover:enabled, "
                                             "QPushButton:focus:enabled { background: rgba(255, 255, 255, 24); }")
                                  .arg(entry.color.name(), entry.bold ? QStringLiteral("700") : QStringLiteral("400")));
        if (entry.enabled) {
            // The value is copied into the handler, since the entries belong to the caller and may
            // be gone when the click comes.
            connect(button, &QPushButton::clicked, this, [this, value = entry.value] { closeWith(value); });
        }
        layout->addWidget(button);
    }
    placePanel();
}

TrackMenuPopup::~TrackMenuPopup() {
    if (!closed_) {
        promise_->addResult(QString());
        promise_->finish();
    }
}

QRect TrackMenuPopup::panelGeometry() const { return panel_->geometry(); }

void TrackMenuPopup::closeWith(const QString& value) {
    if (closed_) return;
    closed_ = true;
    promise_->addResult(value);
    promise_->finish();
    // The call can come from a child button's click, so the popup hides now and is deleted later
    // from the event loop; deleting it here would destroy the button while its signal is still
    // being delivered.
    hide();
    deleteLater();
}

// Works from at_, which keeps the requested point, so each resize places the panel afresh. In a
// popup 400 wide, a panel 180 wide asked for at x = 350 lands at 220; one wider than the popup
// gets 0.
void TrackMenuPopup::placePanel() {
    panel_->adjustSize();
    // At the pointer, moved in where the menu would leave the window.
    const int x = std::max(0, std::min(at_.x(), width() - panel_->width()));
    const int y = std::max(0, std::min(at_.y(), height() - panel_->height()));
    panel_->move(x, y);
}

void TrackMenuPopup::mousePressEvent(QMouseEvent* event) {
    if (!panel_->geometry().contains(event->position().toPoint())) closeWith(QString());
}

void TrackMenuPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        closeWith(QString());
        return;
    }
    OverlayEntry::keyPressEvent(event);
}

void TrackMenuPopup::resizeEvent(QResizeEvent* event) {
    OverlayEntry::resizeEvent(event);
    placePanel();
}

}  // namespace torvelina::library
