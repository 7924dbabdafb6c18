/*
 * Builds a styled panel on top of an entry that paints itself as a translucent black sheet.
 * Showing and resizing both lead to placePanel(), while Escape and a press beside the panel both
 * lead to dismiss(), which subclasses answer. Closing goes through closeEntry(), whose flag lets
 * only the first call take effect.
 */
#include "app/shared/widgets/dimmed_panel_entry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace torvelina {

DimmedPanelEntry::DimmedPanelEntry(const Look& look, QWidget* parent)
    : OverlayEntry(parent), dimAlpha_(look.dimAlpha) {
    // The entry must be able to hold the keyboard focus itself, or Escape would not reach it when
    // nothing in the panel has focus.
    setFocusPolicy(Qt::StrongFocus);
    panel_ = new QWidget(this);
    panel_->setObjectName(look.panelObjectName);
    panel_->setAttribute(Qt::WA_StyledBackground);
    if (look.widthPx > 0) panel_->setFixedWidth(look.widthPx);
    QColor rim = look.rim;
    rim.setAlphaF(float(look.rimOpacity));
    // The object name selector keeps the border and background off the panel's children. The child
    // rules are joined on after the arg() calls, so a percent sign in them is left alone.
    panel_->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                              .arg(look.panelObjectName, look.background.name(QColor::HexArgb),
                                   rim.name(QColor::HexArgb), QString::number(look.radiusPx)) +
                          look.childRules);
}

void DimmedPanelEntry::placePanel() {
    panel_->adjustSize();
    panel_->move(std::max(0, (width() - panel_->width()) / 2),
                 std::max(0, (height() - panel_->height()) / 2));
}

bool DimmedPanelEntry::closeEntry() {
    if (closed_) return false;
    closed_ = true;
    hide();
    // Deletion waits because the call often comes from a signal of a button inside this very
    // entry.
    deleteLater();
    return true;
}

void DimmedPanelEntry::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, dimAlpha_));
}

void DimmedPanelEntry::mousePressEvent(QMouseEvent* event) {
    if (!panel_->geometry().contains(event->position().toPoint())) dismiss();
}

void DimmedPanelEntry::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    OverlayEntry::keyPressEvent(event);
}

void DimmedPanelEntry::resizeEvent(QResizeEvent* event) {
    OverlayEntry::resizeEvent(event);
    placePanel();
}

void DimmedPanelEntry::showEvent(QShowEvent* event) {
    OverlayEntry::showEvent(event);
    placePanel();
}

}  // namespace torvelina
