#pragma once
// A bar whose length (full at 10 s) and colour show how much of a live stream is buffered,
// with the reserve in seconds above it when asked.

#include <QColor>
#include <QWidget>

#include <chrono>

namespace torvelina::radio {

class LiveBufferGauge : public QWidget {
    Q_OBJECT
public:
    LiveBufferGauge(int thickness, bool showLabel, QWidget* parent = nullptr);

    void setBuffered(std::chrono::microseconds buffered);
    std::chrono::microseconds buffered() const { return buffered_; }
    // "reserve 4.2 s", or "reserve —" with nothing buffered.
    QString labelText() const;

    // The one colour scale of buffer health: red at nothing, amber at 1.5 s, cyan at 3 s,
    // green from 10 s on.
    static QColor colorForSeconds(double seconds);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double seconds() const;

    int thickness_;
    bool showLabel_;
    std::chrono::microseconds buffered_{0};
};

}  // namespace torvelina::radio
