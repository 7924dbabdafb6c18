/*
 * Builds a question from its texts and turns every way of ending it into one optional string. The
 * static ask() creates the dialog, opens it in the overlay layer of the caller's window and hands
 * back its future; confirm() reduces that future to yes or no. Inside, the confirming button and
 * Return in the field go through accept(), while Cancel and dismiss() go straight to answerWith(),
 * which settles the answer and closes the entry.
 */
#include "app/shared/widgets/in_window_dialog.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/torvelina_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace torvelina {

namespace {

// The rim is red for a destructive question and the skin's accent otherwise, drawn at 45% opacity.
// The width is fixed at 420 pixels, so long texts wrap instead of widening the panel.
DimmedPanelEntry::Look questionLook(const PlayerSkin& skin, bool destructive) {
    const QColor rim = destructive ? QColor::fromRgba(TorvelinaColors::error) : skin.accent;
    return DimmedPanelEntry::Look(QStringLiteral("inWindowDialogPanel"), skin.surface, rim)
        .withRimOpacity(0.45)
        .withWidth(420);
}

}  // namespace

QFuture<std::optional<QString>> InWindowDialog::ask(QWidget* context, const Texts& texts, const QString& objectName) {
    OverlayLayer* layer = OverlayLayer::of(context);
    // The layer is the parent from the start because the constructor looks up the skin through its
    // parent.
    auto* dialog = new InWindowDialog(texts, layer);
    dialog->setObjectName(objectName);
    layer->open(dialog);
    return dialog->answer();
}

QFuture<bool> InWindowDialog::confirm(QWidget* context, const Texts& texts, const QString& objectName) {
    // Only the presence of a value counts. A dialog without a field confirms with an empty string,
    // which must still read as yes, so testing the string for emptiness would turn each yes into a
    // no.
    return ask(context, texts, objectName).then([](const std::optional<QString>& answer) {
        return answer.has_value();
    });
}

InWindowDialog::InWindowDialog(const Texts& texts, QWidget* parent)
    : DimmedPanelEntry(questionLook(SkinScope::of(parent), texts.destructive), parent) {
    const PlayerSkin& skin = SkinScope::of(parent);
    const QColor red = QColor::fromRgba(TorvelinaColors::error);
    QWidget* panel = this->panel();

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);

    auto* title = new QLabel(texts.title, panel);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 600;")
                             .arg((texts.destructive ? red : skin.textPrimary).name()));
    layout->addWidget(title);

    // An empty body gets no label at all, so the layout adds no blank line or extra spacing
    // between the title and what follows.
    if (!texts.body.isEmpty()) {
        auto* body = new QLabel(texts.body, panel);
        body->setObjectName(QStringLiteral("dialogBody"));
        body->setWordWrap(true);
        body->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(skin.textSecondary.name()));
        layout->addWidget(body);
    }
    // The test is for a value, not for text: an empty string still gives a field, one that shows
    // the hint. field_ stays null otherwise, and accept() and showEvent() use that to tell the two
    // kinds of dialog apart.
    if (texts.field) {
        field_ = new QLineEdit(*texts.field, panel);
        field_->setObjectName(QStringLiteral("dialogField"));
        field_->setPlaceholderText(texts.fieldHint);
        field_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: none; "
                                             "border-bottom: 1px solid %2; padding: 6px 2px; font-size: 15px; }")
                                  .arg(skin.textPrimary.name(), skin.accent.name()));
        layout->addWidget(field_);
        connect(field_, &QLineEdit::returnPressed, this, &InWindowDialog::accept);
    }

    auto* buttons = new QHBoxLayout();
    // The stretch takes the spare width and pushes both buttons to the right edge.
    buttons->addStretch();
    auto* cancel = new QPushButton(texts.cancel, panel);
    cancel->setObjectName(QStringLiteral("dialogCancel"));
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(QStringLiteral("color: %1; padding: 6px 12px;").arg(skin.textSecondary.name()));
    auto* confirm = new QPushButton(texts.confirm, panel);
    confirm->setObjectName(QStringLiteral("dialogConfirm"));
    confirm->setFlat(true);
    confirm->setCursor(Qt::PointingHandCursor);
    confirm->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; padding: 6px 12px;")
                               .arg((texts.destructive ? red : skin.accent).name()));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, [this] { answerWith(std::nullopt); });
    connect(confirm, &QPushButton::clicked, this, &InWindowDialog::accept);
}

void InWindowDialog::accept() {
    if (!field_) {
        answerWith(QString());
        return;
    }
    const QString name = field_->text().trimmed();
    // Returning here leaves the answer unsettled and the dialog open, so the user can go on typing
    // or cancel.
    if (name.isEmpty()) return;
    answerWith(name);
}

void InWindowDialog::answerWith(std::optional<QString> answer) {
    // The answer is given before the entry closes, so the future already holds the real choice by
    // the time the dialog is hidden and torn down.
    answer_.give(std::move(answer));
    closeEntry();
}

void InWindowDialog::showEvent(QShowEvent* event) {
    // The base class centres the panel first; the focus then goes to the field, ready for typing,
    // or to the dialog itself so that Escape reaches its key handler.
    DimmedPanelEntry::showEvent(event);
    if (field_) {
        field_->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace torvelina
