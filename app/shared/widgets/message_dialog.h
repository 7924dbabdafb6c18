#pragma once
// A question or a notice in the window: a title, a text and a row of buttons on a panel over the
// dimmed page. It answers with the index of the button chosen, or -1 when it was dismissed (a tap
// outside, Escape, the back button, or the window going away).

#include "app/core/navigation/overlay_layer.h"

#include <QColor>
#include <QFuture>
#include <QList>
#include <QPromise>
#include <QString>

#include <memory>

namespace torvelina {

class MessageDialog : public OverlayEntry {
    Q_OBJECT
public:
    struct Button {
        QString text;
        QString objectName;
        QColor colour;  // invalid: the skin's secondary text
        bool bold = false;
    };

    MessageDialog(QWidget* context, const QString& title, const QString& text, const QList<Button>& buttons);
    ~MessageDialog() override;

    // Opens the dialog in the window of `context`.
    static MessageDialog* open(QWidget* context, const QString& title, const QString& text,
                               const QList<Button>& buttons);

    QFuture<int> answer() const { return future_; }
    void dismiss() override { answerWith(-1); }
    void answerWith(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanel();

    QWidget* panel_ = nullptr;
    std::shared_ptr<QPromise<int>> promise_;
    QFuture<int> future_;
    bool answered_ = false;
};

}  // namespace torvelina
