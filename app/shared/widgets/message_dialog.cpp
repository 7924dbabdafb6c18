/*
 * Lays out a heading, a text and one button for each entry of a list, and reports which one was
 * chosen by its position. open() creates the dialog and puts it in the overlay layer of the
 * context's window; the caller then follows answer(). Each button and dismiss() end in
 * answerWith(), which settles the answer and closes the entry, so the order of the button list is
 * part of the contract with the caller.
 */
#include "app/shared/widgets/message_dialog.h"

#include "app/core/skins/skin_scope.h"
#include "app/shared/widgets/label_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace torvelina {

namespace {

DimmedPanelEntry::Look messageLook(const PlayerSkin& skin) {
    return DimmedPanelEntry::Look(QStringLiteral("message-dialog-panel"), skin.surface, skin.accent)
        .withRimOpacity(0.35)
        .withWidth(420);
}

}  // namespace

MessageDialog::MessageDialog(QWidget* context, const QString& title, const QString& text,
                             const QList<Button>& buttons)
    : DimmedPanelEntry(messageLook(SkinScope::of(context))) {
    setObjectName(QStringLiteral("message-dialog"));
    const PlayerSkin& skin = SkinScope::of(context);
    QWidget* panel = this->panel();

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);

    auto* heading = new QLabel(title, panel);
    heading->setObjectName(QStringLiteral("message-dialog-title"));
    heading->setWordWrap(true);
    styleLabel(heading, {skin.textPrimary, 18, 600, skin.titleFont});
    layout->addWidget(heading);
    auto* body = new QLabel(text, panel);
    body->setObjectName(QStringLiteral("message-dialog-text"));
    body->setWordWrap(true);
    // Plain text keeps angle brackets in a message, such as those in a file name, from being read
    // as markup.
    body->setTextFormat(Qt::PlainText);
    styleLabel(body, {skin.textSecondary, 14, 400, skin.bodyFont});
    // A hidden label takes no room in the layout, so a dialog without text closes the gap.
    body->setVisible(!text.isEmpty());
    layout->addWidget(body);

    auto* row = new QHBoxLayout();
    row->addStretch();
    for (int i = 0; i < buttons.size(); ++i) {
        const Button& spec = buttons[i];
        auto* button = new QPushButton(spec.text, panel);
        button->setObjectName(spec.objectName);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // An invalid colour means the caller left it open, and the button takes the quieter
        // secondary text colour.
        const QColor colour = spec.colour.isValid() ? spec.colour : skin.textSecondary;
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: %2; padding: 6px 12px; "
                                             "border: none; background: transparent; }")
                                  .arg(colour.name(), spec.bold ? QStringLiteral("600") : QStringLiteral("400")));
        // The index is captured by value, since the loop variable has moved on and gone by the
        // time a button is clicked.
        connect(button, &QPushButton::clicked, this, [this, i] { answerWith(i); });
        row->addWidget(button);
    }
    layout->addLayout(row);
}

MessageDialog* MessageDialog::open(QWidget* context, const QString& title, const QString& text,
                                   const QList<Button>& buttons) {
    auto* dialog = new MessageDialog(context, title, text, buttons);
    if (OverlayLayer* layer = OverlayLayer::of(context)) layer->open(dialog);
    // The dialog deletes itself after closing, so the returned pointer should not be kept past the
    // answer.
    return dialog;
}

void MessageDialog::answerWith(int index) {
    // Answering comes before closing, so the chosen index is in place before the entry goes away.
    answer_.give(index);
    closeEntry();
}

}  // namespace torvelina
