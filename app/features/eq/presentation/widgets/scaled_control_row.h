#pragma once
// A row of controls at their natural sizes, centred vertically, scaled down as one (never up)
// when the row is narrower than they need; it never wraps. Qt has no uniform scale for a
// widget tree, so each control is placed at its scaled geometry and paints with the scale
// (paint_scale.h).

#include <QList>
#include <QWidget>

namespace torvelina {

class ScaledControlRow : public QWidget {
    Q_OBJECT
public:
    explicit ScaledControlRow(int gap, QWidget* parent = nullptr);

    void addItem(QWidget* item);
    // The width the visible items need at full size.
    int naturalWidth() const;
    double scale() const { return scale_; }
    // Places the items again (after one was shown, hidden or resized).
    void relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int gap_;
    QList<QWidget*> items_;
    double scale_ = 1.0;
};

}  // namespace torvelina
