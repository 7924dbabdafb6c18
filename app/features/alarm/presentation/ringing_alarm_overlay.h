#pragma once
// The ringing-alarm layer that the root view keeps above every screen and dialog. It shows
// nothing until an alarm rings; the alarm screens bring what it shows then.

#include <QWidget>

namespace torvelina {

class RingingAlarmOverlay : public QWidget {
    Q_OBJECT
public:
    explicit RingingAlarmOverlay(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("ringingAlarmOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
};

}  // namespace torvelina
