/*
 * Draws a row straight from the model's roles and the skin found for the list's widget, keeping no
 * state between calls. Painting goes in layers: hover tint, mark, name, subtitle, then a folder's
 * chevron. The closing row of a cut listing leaves after its centred text. All offsets are worked
 * out inside the fixed height that `sizeHint` reports, so a change to that height or to a font
 * size means checking them together.
 */
#include "app/features/cloud/presentation/pages/cloud_folder_row_delegate.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/cloud/presentation/pages/cloud_folder_list_model.h"

#include <QPainter>

namespace torvelina::cloud {

namespace {

constexpr int kCloudRowHeight = 56;
constexpr int kCloudRowMark = 24;

}  // namespace

QSize CloudFolderRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // Rows take the list's width: asking for none keeps the list from scrolling sideways.
    return {0, kCloudRowHeight};
}

void CloudFolderRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const PlayerSkin& skin = SkinScope::of(option.widget);
    const auto kind = CloudFolderListModel::RowKind(index.data(CloudFolderListModel::KindRole).toInt());
    const bool current = index.data(CloudFolderListModel::CurrentRole).toBool();
    const bool preparing = index.data(CloudFolderListModel::PreparingRole).toBool();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect.adjusted(16, 0, -16, 0);
    if (option.state & QStyle::State_MouseOver) {
        // Tints the whole item rectangle, side margins included, and comes first so that the mark
        // and the text lie over it.
        QColor hover = skin.accent;
        hover.setAlphaF(0.08);
        painter->fillRect(option.rect, hover);
    }
    QFont font = option.font;
    font.setPixelSize(14);
    painter->setFont(font);
    const QString text = index.data(Qt::DisplayRole).toString();
    // Has neither mark nor subtitle. The early return needs its own `restore` to balance the
    // `save` above.
    if (kind == CloudFolderListModel::RowKind::tooBig) {
        painter->setPen(skin.textSecondary);
        painter->drawText(row, Qt::AlignCenter, text);
        painter->restore();
        return;
    }
    const QRectF markBox(row.left(), row.center().y() - kCloudRowMark / 2.0, kCloudRowMark, kCloudRowMark);
    // The order of the cases decides: a song both playing and being prepared shows the refresh
    // mark, though its name still takes the accent colour below.
    MaterialIcon mark = icons::musicNoteRounded;
    QColor markColour = skin.textMuted;
    if (kind == CloudFolderListModel::RowKind::folder) {
        mark = icons::folderOutlined;
        markColour = skin.accent;
    } else if (preparing) {
        mark = icons::refreshRounded;
        markColour = skin.accent;
    } else if (current) {
        mark = icons::equalizerRounded;
        markColour = skin.accent;
    }
    MaterialIcons::paint(*painter, mark, markBox, markColour);
    const QString subtitle = index.data(CloudFolderListModel::SubtitleRole).toString();
    // For an item 400 wide at the origin, `row` runs from 16 to 383, so a song's text runs from 56
    // to 383 and a folder's stops at 351, leaving 8 before the chevron that starts at 359.
    QRect textBox = row.adjusted(kCloudRowMark + 16, 6, kind == CloudFolderListModel::RowKind::folder ? -32 : 0, -6);
    // Makes room for the subtitle: in a 56-high row at the top, the name's box goes from 6 to 49
    // down to 6 to 33, and the 18-high subtitle box then starts at 33 and ends inside the row.
    if (!subtitle.isEmpty()) textBox.setBottom(textBox.bottom() - 16);
    painter->setPen(current ? skin.accent : skin.textPrimary);
    const QFontMetrics metrics(font);
    // Two lines at most, the second cut with an ellipsis.
    const int lines = metrics.horizontalAdvance(text) > textBox.width() && textBox.height() >= 2 * metrics.height() ? 2 : 1;
    QString shown = text;
    if (lines == 1) shown = metrics.elidedText(text, Qt::ElideRight, textBox.width());
    const int flags = int(Qt::AlignVCenter | Qt::AlignLeft) | (lines == 2 ? int(Qt::TextWordWrap) : 0);
    painter->drawText(textBox, flags, shown);
    if (!subtitle.isEmpty()) {
        QFont small = font;
        small.setPixelSize(12);
        painter->setFont(small);
        painter->setPen(skin.textSecondary);
        painter->drawText(QRect(textBox.left(), textBox.bottom(), textBox.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                          subtitle);
    }
    if (kind == CloudFolderListModel::RowKind::folder)
        MaterialIcons::paint(*painter, icons::chevronRightRounded,
                             QRectF(row.right() - kCloudRowMark, row.center().y() - kCloudRowMark / 2.0, kCloudRowMark,
                                    kCloudRowMark),
                             skin.textMuted);
    painter->restore();
}

}  // namespace torvelina::cloud
