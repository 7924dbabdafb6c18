/*
 * Shows the favourites as painted rows in a glass bottom sheet and hands the picked station to the
 * caller's callback. A row's click closes the sheet with that row's index. The index comes back
 * through the sheet's future and is looked up in a copy of the same list the rows were built from,
 * so later changes to the caller's list cannot shift it.
 */
#include "app/features/alarm/presentation/widgets/alarm_station_list.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/utils/glass_bottom_sheet.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvelina::alarm {

namespace {

class StationRow : public QAbstractButton {
public:
    StationRow(const QString& name, bool chosen, QWidget* parent) : QAbstractButton(parent), chosen_(chosen) {
        setText(name);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(56);
    }
    QSize sizeHint() const override { return {320, 56}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const PlayerSkin& skin = SkinScope::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus()) {
            QColor hover = skin.textPrimary;
            hover.setAlphaF(0.07);
            p.fillRect(rect(), hover);
        }
        MaterialIcons::paint(p, icons::radioOutlined, QRectF(16, height() / 2.0 - 11, 22, 22), skin.accent);
        // A chosen row gives up 48 pixels on the right for its check mark. At width 320 its text
        // spans 54 to 272 and the mark 282 to 304; an unchosen row's text runs on to 304.
        const int right = chosen_ ? 48 : 16;
        const QRect textArea(54, 4, width() - 54 - right, height() - 8);
        QFont font = this->font();
        font.setPixelSize(14);
        p.setFont(font);
        p.setPen(skin.textPrimary);
        // At most two lines, the second cut with an ellipsis.
        const QFontMetrics metrics(font);
        QString shown = text();
        const int lineWidth = textArea.width();
        // The two lines are measured as one long line: with 218 pixels per line the limit is 436.
        // The cut leaves two average characters spare, because word wrapping rarely fills the
        // first line completely.
        if (metrics.horizontalAdvance(shown) > lineWidth * 2)
            shown = metrics.elidedText(shown, Qt::ElideRight, lineWidth * 2 - metrics.averageCharWidth() * 2);
        p.drawText(textArea, Qt::AlignVCenter | Qt::TextWordWrap, shown);
        if (chosen_)
            MaterialIcons::paint(p, icons::checkRounded, QRectF(width() - 38, height() / 2.0 - 11, 22, 22), skin.accent);
    }
    // The hover tint depends on underMouse() at paint time, so entering and leaving must request a
    // repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    bool chosen_;
};

}  // namespace

void openAlarmStationList(QWidget* context, const QList<radio::RadioStation>& favorites, const QString& chosenUrl,
                          std::function<void(radio::RadioStation)> chosen) {
    GlassBottomSheet::Options options;
    options.isScrollControlled = true;
    QFuture<QVariant> closing = showGlassBottomSheet(
        context, SkinScope::of(context),
        [favorites, chosenUrl](GlassBottomSheet& sheet) -> QWidget* {
            auto* content = new QWidget(&sheet);
            content->setObjectName(QStringLiteral("alarm-station-list"));
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(0, 20, 0, 16);
            column->setSpacing(0);
            for (int i = 0; i < favorites.size(); ++i) {
                auto* row = new StationRow(favorites[i].name, favorites[i].streamUrl == chosenUrl, content);
                row->setObjectName(QStringLiteral("alarm-station-%1").arg(i));
                // The sheet is also the connection's context, so the lambda's reference to it is
                // not used after the sheet is destroyed.
                QObject::connect(row, &QAbstractButton::clicked, &sheet, [&sheet, i] { sheet.close(QVariant(i)); });
                column->addWidget(row);
            }
            return content;
        },
        options);
    QPointer<QWidget> guard(context);
    closing.then(context, [guard, favorites, chosen = std::move(chosen)](const QVariant& picked) {
        // The validity test must come before toInt(): an invalid QVariant converts to 0, which
        // would pick the first station when nothing was chosen.
        if (!guard || !picked.isValid()) return;
        const int index = picked.toInt();
        if (index >= 0 && index < favorites.size()) chosen(favorites[index]);
    });
}

}  // namespace torvelina::alarm
