#pragma once
// Paints one row of the radio page's station list (86 pixels and a 1-pixel divider indented
// 66 pixels): the logo, the name with its second line, the state mark, the scan badge and the
// favourite button; finds what a point of a row hits; and gives the tooltips of the button and
// the badge. Changing numbers are drawn with every digit in a cell of the same width.

#include "app/features/radio/presentation/radio_page_rules.h"
#include "app/features/radio/presentation/utils/radio_badge_text.h"

#include <QStyledItemDelegate>

namespace torvelina {

class RadioStationListModel;

class RadioStationDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Hit { none, row, heart };

    explicit RadioStationDelegate(const RadioStationListModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Geometry of a row whose item rectangle is `row`.
    static QRect heartRect(const QRect& row);
    static QRect badgeRect(const QRect& row, const std::optional<radio::RadioBadgeText>& badge);
    static QRect stateMarkRect(const QRect& row, RadioRowStateMark mark, const std::optional<radio::RadioBadgeText>& badge);
    static Hit hitTest(const QRect& row, const QPoint& point);

    // The badge of the row's station, if any.
    std::optional<radio::RadioBadgeText> badgeOf(const radio::RadioStation& station) const;
    bool bufferBarFor(const radio::RadioStation& station) const;
    QColor badgeColour(radio::RadioBadgeTone tone) const;

private:
    void paintDetails(QPainter& p, const QRectF& box, const radio::RadioStation& station,
                      const RadioStationDetails& details) const;

    const RadioStationListModel* model_;
};

// Draws `text` left-aligned in `box`, every digit in a cell as wide as the widest digit, cut
// with an ellipsis when it does not fit.
void paintFixedDigitText(QPainter& painter, const QRectF& box, const QString& text);

}  // namespace torvelina
