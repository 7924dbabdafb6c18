#include "app/shared/widgets/in_window_dialog.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/torvelina_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace torvelina {

namespace {
constexpr int kDialogPanelWidth = 420;
}

QFuture<std::optional<QString>> InWindowDialog::ask(QWidget* context, const Texts& texts, const QString& objectName) {
    OverlayLayer* layer = OverlayLayer::of(context);
    auto* dialog = new InWindowDialog(texts, layer);
    dialog->setObjectName(objectName);
    layer->open(dialog);
    return dialog->answer();
}

QFuture<bool> InWindowDialog::confirm(QWidget* context, const Texts& texts, const QString& objectName) {
    return ask(context, texts, objectName).then([](const std::optional<QString>& answer) {
        return answer.has_value();
    });
}

InWindowDialog::InWindowDialog(const Texts& texts, QWidget* parent)
    : OverlayEntry(parent), promise_(std::make_shared<QPromise<std::optional<QString>>>()) {
    promise_->start();
    future_ = promise_->future();
    setFocusPolicy(Qt::StrongFocus);

    const PlayerSkin& skin = SkinScope::of(parent ? parent : this);
    const QColor red = QColor::fromRgba(TorvelinaColors::error);
    QColor border = texts.destructive ? red : skin.accent;
    border.setAlphaF(0.45);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("inWindowDialogPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setFixedWidth(kDialogPanelWidth);
    panel_->setStyleSheet(QStringLiteral("#inWindowDialogPanel { background: %1; border: 1px solid %2; "
                                         "border-radius: 12px; }")
                              .arg(skin.surface.name(), border.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);

    auto* title = new QLabel(texts.title, panel_);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 600;")
                             .arg((texts.destructive ? red : skin.textPrimary).name()));
    layout->addWidget(title);

    if (!texts.body.isEmpty()) {
        auto* body = new QLabel(texts.body, panel_);
        body->setObjectName(QStringLiteral("dialogBody"));
        body->setWordWrap(true);
        body->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(skin.textSecondary.name()));
        layout->addWidget(body);
    }
    if (texts.field) {
        field_ = new QLineEdit(*texts.field, panel_);
        field_->setObjectName(QStringLiteral("dialogField"));
        field_->setPlaceholderText(texts.fieldHint);
        field_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: none; "
                                             "border-bottom: 1px solid %2; padding: 6px 2px; font-size: 15px; }")
                                  .arg(skin.textPrimary.name(), skin.accent.name()));
        layout->addWidget(field_);
        connect(field_, &QLineEdit::returnPressed, this, &InWindowDialog::accept);
    }

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* cancel = new QPushButton(texts.cancel, panel_);
    cancel->setObjectName(QStringLiteral("dialogCancel"));
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(QStringLiteral("color: %1; padding: 6px 12px;").arg(skin.textSecondary.name()));
    auto* confirm = new QPushButton(texts.confirm, panel_);
    confirm->setObjectName(QStringLiteral("dialogConfirm"));
    confirm->setFlat(true);
    confirm->setCursor(Qt::PointingHandCursor);
    confirm->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; padding: 6px 12px;")
                               .arg((texts.destructive ? red : skin.accent).name()));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    placePanel();

    connect(cancel, &QPushButton::clicked, this, [this] { answerWith(std::nullopt); });
    connect(confirm, &QPushButton::clicked, this, &InWindowDialog::accept);
}

InWindowDialog::~InWindowDialog() {
    // Torn down with its window, it still answers: the waiting flow ends quietly.
    if (!answered_) {
        promise_->addResult(std::nullopt);
        promise_->finish();
    }
}

void InWindowDialog::accept() {
    if (!field_) {
        answerWith(QString());
        return;
    }
    const QString name = field_->text().trimmed();
    if (name.isEmpty()) return;
    answerWith(name);
}

void InWindowDialog::answerWith(std::optional<QString> answer) {
    if (answered_) return;
    answered_ = true;
    promise_->addResult(std::move(answer));
    promise_->finish();
    hide();
    deleteLater();
}

void InWindowDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 140));
}

void InWindowDialog::resizeEvent(QResizeEvent* event) {
    OverlayEntry::resizeEvent(event);
    placePanel();
}

void InWindowDialog::showEvent(QShowEvent* event) {
    OverlayEntry::showEvent(event);
    if (field_) {
        field_->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

void InWindowDialog::placePanel() {
    panel_->adjustSize();
    panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
}

void InWindowDialog::mousePressEvent(QMouseEvent* event) {
    if (!panel_->geometry().contains(event->position().toPoint())) answerWith(std::nullopt);
}

void InWindowDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        answerWith(std::nullopt);
        return;
    }
    OverlayEntry::keyPressEvent(event);
}

}  // namespace torvelina
