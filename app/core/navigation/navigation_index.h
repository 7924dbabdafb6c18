#pragma once
// The selected page index shared by every screen: 0 library, 1 player, 2 equalizer (an empty
// slot of the tabbed page), 3 alarms, 4 hearing test, 5 radio, 6..9 desktop pages.

#include <QObject>

namespace torvelina {

class NavigationIndex : public QObject {
    Q_OBJECT
public:
    explicit NavigationIndex(QObject* parent = nullptr) : QObject(parent) {}

    int state() const { return index_; }
    void set(int index) {
        if (index == index_) return;
        index_ = index;
        emit stateChanged(index);
    }

signals:
    void stateChanged(int index);

private:
    int index_ = 0;
};

}  // namespace torvelina
