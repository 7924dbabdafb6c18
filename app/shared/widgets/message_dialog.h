#pragma once
// A question or a notice in the window: a title, a text and a row of buttons on a panel over the
// dimmed page. It answers with the index of the button chosen, or -1 when it was dismissed (a tap
// outside, Escape, the back button, or the window going away).

#include "app/shared/widgets/dimmed_panel_entry.h"
#include "platform/state/once_answer.h"

#include <QColor>
#include <QFuture>
#include <QList>
#include <QString>

namespace torvelina {

class MessageDialog : public DimmedPanelEntry {
    Q_OBJECT
public:
    struct Button {
        QString text;
        QString objectName;
        QColor colour;  // invalid: the skin's secondary text
        bool bold = false;
    };

    MessageDialog(QWidget* context, const QString& title, const QString& text, const QList<Button>& buttons);

    // Opens the dialog in the window of `context`.
    static MessageDialog* open(QWidget* context, const QString& title, const QString& text,
                               const QList<Button>& buttons);

    QFuture<int> answer() const { return answer_.future(); }
    void dismiss() override { answerWith(-1); }
    void answerWith(int index);

private:
    OnceAnswer<int> answer_{-1};
};

}  // namespace torvelina
