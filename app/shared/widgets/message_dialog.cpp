#include "app/shared/widgets/message_dialog.h"

#include "app/core/skins/skin_scope.h"
#include "app/shared/widgets/label_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace torvelina {

namespace {

constexpr int kPanelWidth = 420;

}  // namespace

MessageDialog::MessageDialog(QWidget* context, const QString& title, const QString& text,
                             const QList<Button>& buttons)
    : promise_(std::make_shared<QPromise<int>>()) {
    setObjectName(QStringLiteral("message-dialog"));
    promise_->start();
    future_ = promise_->future();
    setFocusPolicy(Qt::StrongFocus);
    const PlayerSkin& skin = SkinScope::of(context ? context : this);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("message-dialog-panel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setFixedWidth(kPanelWidth);
    QColor rim = skin.accent;
    rim.setAlphaF(0.35);
    panel_->setStyleSheet(QStringLiteral("#message-dialog-panel { background: %1; border: 1px solid %2; "
                                         "border-radius: 12px; }")
                              .arg(skin.surface.name(), rim.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);

    auto* heading = new QLabel(title, panel_);
    heading->setObjectName(QStringLiteral("message-dialog-title"));
    heading->setWordWrap(true);
    styleLabel(heading, {skin.textPrimary, 18, 600, skin.titleFont});
    layout->addWidget(heading);
    auto* body = new QLabel(text, panel_);
    body->setObjectName(QStringLiteral("message-dialog-text"));
    body->setWordWrap(true);
    body->setTextFormat(Qt::PlainText);
    styleLabel(body, {skin.textSecondary, 14, 400, skin.bodyFont});
    body->setVisible(!text.isEmpty());
    layout->addWidget(body);

    auto* row = new QHBoxLayout();
    row->addStretch();
    for (int i = 0; i < buttons.size(); ++i) {
        const Button& spec = buttons[i];
        auto* button = new QPushButton(spec.text, panel_);
        button->setObjectName(spec.objectName);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        const QColor colour = spec.colour.isValid() ? spec.colour : skin.textSecondary;
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: %2; padding: 6px 12px; "
                                             "border: none; background: transparent; }")
                                  .arg(colour.name(), spec.bold ? QStringLiteral("600") : QStringLiteral("400")));
        connect(button, &QPushButton::clicked, this, [this, i] { answerWith(i); });
        row->addWidget(button);
    }
    layout->addLayout(row);
    placePanel();
}

MessageDialog::~MessageDialog() {
    // Torn down with its window, it still answers: the waiting flow ends quietly.
    if (!answered_) {
        promise_->addResult(-1);
        promise_->finish();
    }
}

MessageDialog* MessageDialog::open(QWidget* context, const QString& title, const QString& text,
                                   const QList<Button>& buttons) {
    auto* dialog = new MessageDialog(context, title, text, buttons);
    if (OverlayLayer* layer = OverlayLayer::of(context)) layer->open(dialog);
    return dialog;
}

void MessageDialog::answerWith(int index) {
    if (answered_) return;
    answered_ = true;
    promise_->addResult(index);
    promise_->finish();
    hide();
    deleteLater();
}

void MessageDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 140));  // the page dimmed behind the question
}

void MessageDialog::resizeEvent(QResizeEvent* event) {
    OverlayEntry::resizeEvent(event);
    placePanel();
}

void MessageDialog::placePanel() {
    panel_->adjustSize();
    panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
}

void MessageDialog::mousePressEvent(QMouseEvent* event) {
    if (!panel_->geometry().contains(event->position().toPoint())) answerWith(-1);
}

void MessageDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        answerWith(-1);
        return;
    }
    OverlayEntry::keyPressEvent(event);
}

}  // namespace torvelina
