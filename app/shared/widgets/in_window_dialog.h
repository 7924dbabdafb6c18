#pragma once
// A small dialog in the window's overlay layer: a panel centred over the dimmed page with a
// title, an optional body, an optional one-line text field and two buttons. It answers once:
// the confirming button answers yes (with the field's text); Cancel, Esc, a click outside and
// being torn down unanswered all answer no. With a text field, a blank (after trimming) entry
// is refused silently and the dialog stays open.

#include "app/shared/widgets/dimmed_panel_entry.h"
#include "platform/state/once_answer.h"

#include <QFuture>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

namespace torvelina {

class InWindowDialog : public DimmedPanelEntry {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString body;
        QString cancel;
        QString confirm;
        bool destructive = false;  // the confirming button (and the title) in red
        // With a value, a text field holding it is shown under the body.
        std::optional<QString> field;
        QString fieldHint;
    };

    // Opens the dialog over the window of `context`; the future answers none unless confirmed,
    // else the trimmed field text (empty without a field).
    static QFuture<std::optional<QString>> ask(QWidget* context, const Texts& texts, const QString& objectName);
    // A yes/no question.
    static QFuture<bool> confirm(QWidget* context, const Texts& texts, const QString& objectName);

    InWindowDialog(const Texts& texts, QWidget* parent);

    QFuture<std::optional<QString>> answer() const { return answer_.future(); }
    void dismiss() override { answerWith(std::nullopt); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void accept();
    void answerWith(std::optional<QString> answer);

    QLineEdit* field_ = nullptr;
    OnceAnswer<std::optional<QString>> answer_{std::nullopt};
};

}  // namespace torvelina
