/*
 * Asks for a preset name or for confirmation of a deletion, and starts the matching save or delete
 * on the equalizer's notifier. The dialogs open without blocking, so an answer arrives later
 * through the dialog's accepted signal and a callback. The asking functions know nothing of
 * presets being stored; the two functions at the end join them to detached coroutines. Since the
 * page can go away between these steps, the save path holds it through a guarded pointer.
 */
#include "app/features/eq/presentation/pages/user_preset_dialogs.h"

#include "app/core/localization/l10n.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/snack_bar.h"

#include "platform/state/async_tasks.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace torvelina::user_preset_dialogs {

namespace {

using namespace std::chrono_literals;

constexpr auto kSnackDuration = 4s;

const QString kDialogStyle = QStringLiteral(
    "QDialog { background: #1A1D22; border: 1px solid #4C515A; }"
    "QLabel { color: #D7DBE2; font-weight: bold; font-size: 13px; }"
    "QLineEdit { color: white; background: #111318; border: none; border-bottom: 1px solid #4C515A;"
    " padding: 6px; }"
    "QLineEdit:focus { border-bottom: 1px solid #DAA520; }");

// Returns a dialog that is not yet open, with its title as the first row of a vertical layout;
// callers append their own rows through layout(). It belongs to the page and deletes itself on
// closing, so no caller may keep the pointer.
QDialog* darkDialog(QWidget* page, const QString& objectName, const QString& title) {
    auto* dialog = new QDialog(page);
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setStyleSheet(kDialogStyle);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(new QLabel(title, dialog));
    return dialog;
}

// The name and the guarded pointer are taken by value because the coroutine outlives its caller's
// variables. The page may be destroyed during the wait, hence the test before it is used for texts
// or a snack bar.
QCoro::Task<> saveAs(QPointer<QWidget> page, ProviderContainer* container, QString name) {
    auto saving = container->notifier(eqProvider).saveUserPreset(name);
    const Result<bool> saved = co_await saving;
    if (!page) co_return;
    const AppLocalizations& t = AppLocalizations::of(page);
    if (!saved.ok()) {
        SnackBar::show(page,
                       t.errWithDetails(t.wErrPresetSave(), QString::fromStdString(saved.errorMessage())),
                       kSnackDuration, QColor(0x8E, 0x24, 0x1E));
        co_return;
    }
    // Saved: the strip shows the new chip, selected, with the next state.
    if (!saved.value()) SnackBar::show(page, t.presetNameTaken(), kSnackDuration);
}

// The strip follows the controller's state, which moves on once the preset is gone.
QCoro::Task<> deleteNamed(ProviderContainer* container, QString name) {
    auto deleting = container->notifier(eqProvider).deleteUserPreset(name);
    co_await deleting;
}

}  // namespace

void askPresetName(QWidget* page, const QString& initialName, std::function<void(QString)> onName) {
    if (!page) return;
    const AppLocalizations& t = AppLocalizations::of(page);
    QDialog* dialog = darkDialog(page, QStringLiteral("eqSavePresetDialog"), t.savePresetTitle());
    // A longer initial name is cut to the limit first: 45 characters start out as the first 40.
    auto* field = new QLineEdit(initialName.left(kNameMaxLength), dialog);
    field->setObjectName(QStringLiteral("eqPresetNameField"));
    field->setMaxLength(kNameMaxLength);
    field->setPlaceholderText(t.presetNameHint());
    dialog->layout()->addWidget(field);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* cancel = buttons->addButton(t.cancel(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("eqSavePresetCancel"));
    QPushButton* save = buttons->addButton(t.save(), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("eqSavePresetSave"));
    dialog->layout()->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    // With the page as context, the connection ends when the page is destroyed. The field can
    // still be read here, because closing only schedules the dialog's deletion for the event loop.
    QObject::connect(dialog, &QDialog::accepted, page, [field, onName = std::move(onName)] {
        const QString name = field->text().trimmed();
        if (!name.isEmpty()) onName(name);
    });
    // open() returns at once, so the lines after it run while the dialog is showing. Selecting the
    // whole name lets the first keystroke replace it.
    dialog->open();
    field->selectAll();
    field->setFocus();
}

void askDeleteConfirmation(QWidget* page, const QString& name, std::function<void()> onConfirmed) {
    if (!page) return;
    const AppLocalizations& t = AppLocalizations::of(page);
    QDialog* dialog = darkDialog(page, QStringLiteral("eqDeletePresetDialog"), t.deletePresetQuestion(name));
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* cancel = buttons->addButton(t.cancel(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("eqDeletePresetCancel"));
    QPushButton* remove = buttons->addButton(t.delete_(), QDialogButtonBox::AcceptRole);
    remove->setObjectName(QStringLiteral("eqDeletePresetDelete"));
    remove->setStyleSheet(QStringLiteral("color: #FF6F61; font-weight: bold;"));
    dialog->layout()->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Only the accepted signal is connected, so Cancel, Escape and closing the window all end
    // without a call.
    QObject::connect(dialog, &QDialog::accepted, page, [onConfirmed = std::move(onConfirmed)] { onConfirmed(); });
    dialog->open();
}

void saveCurrentPreset(QWidget* page, ProviderContainer* container) {
    if (!page || !container) return;
    const QPointer<QWidget> alive(page);
    // The current document's name is read once, when the dialog opens. The container is captured
    // as a plain pointer and has to outlive both the dialog and the detached save.
    askPresetName(page, container->read(eqProvider).document().name(), [alive, container](QString name) {
        if (alive) startDetached(saveAs(alive, container, name), "saving a user EQ preset");
    });
}

void confirmDeleteUserPreset(QWidget* page, ProviderContainer* container, const QString& name) {
    if (!page || !container) return;
    // No page is captured, since the deletion reports nothing on screen. The name is copied for
    // the coroutine, which may finish after the strip has been rebuilt.
    askDeleteConfirmation(page, name, [container, name] {
        startDetached(deleteNamed(container, name), "deleting a user EQ preset");
    });
}

}  // namespace torvelina::user_preset_dialogs
