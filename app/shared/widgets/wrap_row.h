#pragma once
// Lays its child widgets out left to right at their fixed sizes, wrapping onto further rows,
// with one gap between items and rows, each row at the left or centred. Its height follows its width.

#include <QWidget>

namespace torvelina {

class WrapRow : public QWidget {
    Q_OBJECT
public:
    explicit WrapRow(int gap, QWidget* parent = nullptr);

    void addItem(QWidget* item);
    void setCentred(bool centred);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the items for `width` when `place`; answers the height they take.
    int arrange(int width, bool place) const;
    static QSize sizeOf(const QWidget* item);

    int gap_;
    bool centred_ = false;
    QList<QWidget*> items_;
};

}  // namespace torvelina
