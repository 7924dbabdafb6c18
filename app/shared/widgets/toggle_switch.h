#pragma once
// An on/off switch in the skin's colours: a rounded track with a round knob at its right end while
// on. Checkable; its owner decides whether a click changes it.

#include <QAbstractButton>

namespace torvelina {

class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {44, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace torvelina
