#pragma once
// A small chip of the band editor's count row: its label in bold figures in a box 22 high, gold
// when selected, dim grey when muted (then it takes no taps), light grey otherwise.

#include <QAbstractButton>

#include <functional>

namespace torvelina::smart_eq {

class CountChip : public QAbstractButton {
    Q_OBJECT
public:
    CountChip(QString label, bool wide, QString tooltip, QWidget* parent = nullptr);

    // A chip without an action is inert.
    void setState(bool selected, bool muted, std::function<void()> onTap);
    bool isSelected() const { return selected_; }
    bool isMuted() const { return muted_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool wide_;
    bool selected_ = false;
    bool muted_ = false;
    std::function<void()> onTap_;
};

}  // namespace torvelina::smart_eq
