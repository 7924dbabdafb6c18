#pragma once
// The buffering thermometer: a slim rounded tube in which a glow runs from one colour to the
// other while a station fills its buffer. It moves only while shown.

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace torvelina::radio {

class RadioBufferingIndicator : public QWidget {
    Q_OBJECT
public:
    RadioBufferingIndicator(int width, int height, QColor from, QColor to, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor from_;
    QColor to_;
    QTimer timer_;
    QElapsedTimer clock_;
};

}  // namespace torvelina::radio
