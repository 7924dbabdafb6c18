/*
 * Arranges child widgets in rows, with one routine, arrange, both measuring and placing them. The
 * size hints and heightForWidth call it without placing, while resizeEvent and setCentred let it
 * move the items. Sharing the routine keeps the height reported to a parent layout in step with
 * the rows drawn at that width.
 */
#include "app/shared/widgets/wrap_row.h"

#include <algorithm>

namespace torvelina {

WrapRow::WrapRow(int gap, QWidget* parent) : QWidget(parent), gap_(gap) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrapRow::addItem(QWidget* item) {
    item->setParent(this);
    // The list has no removal, so an item must live as long as the row is in use.
    items_.append(item);
    updateGeometry();
}

void WrapRow::setCentred(bool centred) {
    centred_ = centred;
    arrange(width(), true);
}

int WrapRow::arrange(int width, bool place) const {
    int y = 0;
    qsizetype first = 0;
    while (first < items_.size()) {
        // One row: as many items as fit, at least one.
        int rowWidth = 0;
        int rowHeight = 0;
        qsizetype end = first;
        for (; end < items_.size(); ++end) {
            const int itemWidth = sizeOf(items_[end]).width();
            // With gap 8 and width 100, two items of 40 take 88 and a third would need 136, so it
            // wraps. The first item of a row is accepted even when too wide, which also guarantees
            // that the outer loop advances.
            if (end > first && rowWidth + gap_ + itemWidth > width) break;
            rowWidth += (end > first ? gap_ : 0) + itemWidth;
            rowHeight = std::max(rowHeight, sizeOf(items_[end]).height());
        }
        if (place) {
            // A row of 88 in 100 starts at 6; one wider than the space starts at 0 and not left of
            // it.
            int x = centred_ ? std::max(0, (width - rowWidth) / 2) : 0;
            for (qsizetype i = first; i < end; ++i) {
                const QSize size = sizeOf(items_[i]);
                items_[i]->setGeometry(x, y, size.width(), size.height());
                x += size.width() + gap_;
            }
        }
        y += rowHeight + (end < items_.size() ? gap_ : 0);
        first = end;
    }
    return y;
}

QSize WrapRow::sizeOf(const QWidget* item) {
    // The maximum is applied last and wins over the hint; a fixed size, being minimum and maximum
    // at once, is taken as it is.
    return item->sizeHint().expandedTo(item->minimumSize()).boundedTo(item->maximumSize());
}

int WrapRow::heightForWidth(int width) const { return arrange(width, false); }

QSize WrapRow::sizeHint() const {
    int width = 0;
    for (QWidget* item : items_) width += item->sizeHint().width() + gap_;
    // The preferred width is a single row, so the gap counted after the last item comes off; with
    // no items the result is clamped to 0.
    return {std::max(0, width - gap_), arrange(std::max(0, width - gap_), false)};
}

QSize WrapRow::minimumSizeHint() const {
    int width = 0;
    for (QWidget* item : items_) width = std::max(width, item->sizeHint().width());
    return {width, heightForWidth(width)};
}

void WrapRow::resizeEvent(QResizeEvent*) { arrange(width(), true); }

}  // namespace torvelina
