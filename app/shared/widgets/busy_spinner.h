#pragma once
// A small turning arc that says "working on it", in a given colour. It turns only while shown.

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace torvelina {

class BusySpinner : public QWidget {
    Q_OBJECT
public:
    BusySpinner(int size, QColor colour, QWidget* parent = nullptr);
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor colour_;
    QTimer timer_;
    int angle_ = 0;
};

}  // namespace torvelina
