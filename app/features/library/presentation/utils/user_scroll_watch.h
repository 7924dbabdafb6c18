#pragma once
// Whether the user is scrolling a list now: the scroll bar's handle is held, or a wheel or
// touchpad turned it within the last quarter second. The follow rules leave a list alone while
// its user moves it.

#include <QElapsedTimer>
#include <QObject>

class QAbstractScrollArea;

namespace torvelina::library {

class UserScrollWatch : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kWheelSettleMs = 250;

    explicit UserScrollWatch(QAbstractScrollArea* area);
    bool scrolling() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea* area_;
    QElapsedTimer lastWheel_;
};

}  // namespace torvelina::library
