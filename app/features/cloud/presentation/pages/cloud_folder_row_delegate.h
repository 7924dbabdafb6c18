#pragma once
// Paints one row of a cloud folder: a folder with its chevron, a song with its mark (playing,
// being prepared, or a note), its name on up to two lines and its size, or the closing line of a
// listing cut short. Rows have fixed heights, so a thousand of them scroll without measuring.

#include <QStyledItemDelegate>

namespace torvelina::cloud {

class CloudFolderRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace torvelina::cloud
