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
    items_.append(item);
    updateGeometry();
}

int WrapRow::arrange(int width, bool place) const {
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QWidget* item : items_) {
        const QSize size = item->sizeHint().expandedTo(item->minimumSize()).boundedTo(item->maximumSize());
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + gap_;
            rowHeight = 0;
        }
        if (place) item->setGeometry(x, y, size.width(), size.height());
        x += size.width() + gap_;
        rowHeight = std::max(rowHeight, size.height());
    }
    return items_.isEmpty() ? 0 : y + rowHeight;
}

int WrapRow::heightForWidth(int width) const { return arrange(width, false); }

QSize WrapRow::sizeHint() const {
    int width = 0;
    for (QWidget* item : items_) width += item->sizeHint().width() + gap_;
    return {std::max(0, width - gap_), arrange(std::max(0, width - gap_), false)};
}

QSize WrapRow::minimumSizeHint() const {
    int width = 0;
    for (QWidget* item : items_) width = std::max(width, item->sizeHint().width());
    return {width, heightForWidth(width)};
}

void WrapRow::resizeEvent(QResizeEvent*) { arrange(width(), true); }

}  // namespace torvelina
