#pragma once
// One reverb decay or room on the effects strip: its name in capitals, framed in the reverb's
// blue while it is the current choice (the change fades over 140 ms). A tap asks for it again
// even when it is already chosen.

#include <QAbstractButton>

#include <functional>

namespace torvelina {

class LitAnimation;

class ReverbChoiceChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit ReverbChoiceChip(QString label, std::function<void()> onTap, QWidget* parent = nullptr);

    void setState(bool selected, bool operable);
    bool selected() const { return selected_; }

    QSize sizeHint() const override { return {80, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    std::function<void()> onTap_;
    bool selected_ = false;
    LitAnimation* pick_;
};

}  // namespace torvelina
