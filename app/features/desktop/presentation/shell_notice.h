#pragma once
// A message card that the desktop home lays over the bottom of its page area, above the
// transport bar: an icon, the text (several lines allowed) and a close button. It closes by
// itself after a while; a new message replaces the old one.

#include <QTimer>
#include <QWidget>

class QLabel;

namespace torvelina {

class IconButton;

class ShellNotice : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownMs = 12000;

    explicit ShellNotice(QWidget* parent = nullptr);

    void showMessage(const QString& text);
    QString text() const;
    // Places the card at the bottom centre of `area` (parent coordinates).
    void placeIn(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void restyle();

    QLabel* text_;
    IconButton* close_;
    QTimer hide_;
    QRect area_;
};

}  // namespace torvelina
