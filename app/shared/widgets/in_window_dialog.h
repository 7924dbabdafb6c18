#pragma once
// A small dialog in the window's overlay layer: a panel centred over the dimmed page with a
// title, an optional body, an optional one-line text field and two buttons. It answers once:
// the confirming button answers yes (with the field's text); Cancel, Esc, a click outside and
// being torn down unanswered all answer no. With a text field, a blank (after trimming) entry
// is refused silently and the dialog stays open.

#include "app/core/navigation/overlay_layer.h"

#include <QFuture>
#include <QPromise>
#include <QString>

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;

namespace torvelina {

class InWindowDialog : public OverlayEntry {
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
    ~InWindowDialog() override;

    QFuture<std::optional<QString>> answer() const { return future_; }
    void dismiss() override { answerWith(std::nullopt); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void accept();
    void answerWith(std::optional<QString> answer);
    void placePanel();

    QWidget* panel_ = nullptr;
    QLineEdit* field_ = nullptr;
    std::shared_ptr<QPromise<std::optional<QString>>> promise_;
    QFuture<std::optional<QString>> future_;
    bool answered_ = false;
};

}  // namespace torvelina
