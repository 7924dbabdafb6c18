/*
 * Shows a message at the bottom of a given area until its time runs out or the close button is
 * clicked. `placeIn` remembers the area and `showMessage` places the notice in it again, because
 * the height depends on the text. Until a non-empty area has been given, the geometry is left
 * alone.
 */
#include "app/features/desktop/presentation/shell_notice.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace torvelina {

namespace {

constexpr int kMaxWidth = 560;
constexpr int kMargin = 16;

}  // namespace

ShellNotice::ShellNotice(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("incomingFilesNotice"));
    auto* row = new QHBoxLayout(this);
    // The 52 pixels at the left keep the text clear of the icon, which `paintEvent` draws from 16
    // to 40.
    row->setContentsMargins(52, 12, 8, 12);
    row->setSpacing(8);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("incomingFilesNoticeText"));
    text_->setWordWrap(true);
    // Characters that look like markup are shown as they are.
    text_->setTextFormat(Qt::PlainText);
    row->addWidget(text_, 1);
    close_ = new IconButton(icons::closeRounded, 18, this);
    close_->setFixedSize(30, 30);
    row->addWidget(close_, 0, Qt::AlignTop);
    connect(close_, &QAbstractButton::clicked, this, &QWidget::hide);
    hide_.setSingleShot(true);
    hide_.setInterval(kShownMs);
    connect(&hide_, &QTimer::timeout, this, &QWidget::hide);
    restyle();
    QWidget::hide();
}

QString ShellNotice::text() const { return text_->text(); }

void ShellNotice::showMessage(const QString& text) {
    text_->setText(text);
    setAccessibleName(text);
    show();
    raise();
    placeIn(area_);
    // Starting a running timer begins its time anew, so a second message gets the full period.
    hide_.start();
}

void ShellNotice::placeIn(const QRect& area) {
    area_ = area;
    if (area.isEmpty()) return;
    // An area 1000 wide gives the full 560, one 400 wide gives 400 - 32 = 368. The height is at
    // least 56 and falls back on the size hint when the layout gives no height for the width.
    const int width = std::min(kMaxWidth, area.width() - 2 * kMargin);
    const int height = std::max(56, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
    setGeometry(area.center().x() - width / 2, area.bottom() - kMargin - height, width, height);
}

void ShellNotice::restyle() {
    const PlayerSkin& skin = SkinScope::of(this);
    QFont font(skin.bodyFont);
    font.setPixelSize(13);
    text_->setFont(font);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, skin.textPrimary);
    text_->setPalette(palette);
    close_->setIconColor(skin.textSecondary);
    close_->setToolTip(AppLocalizations::of(this).close());
    close_->setAccessibleName(close_->toolTip());
}

bool ShellNotice::event(QEvent* event) {
    if (event->type() == SkinScope::changedEventType() || event->type() == QEvent::ParentChange ||
        event->type() == QEvent::LanguageChange)
        restyle();
    return QWidget::event(event);
}

void ShellNotice::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = skin.surface;
    fill.setAlphaF(0.97);
    p.setPen(QPen(QColor(0xD3, 0x2F, 0x2F, 170), 1));
    p.setBrush(fill);
    // The half-pixel inset puts the 1-pixel outline wholly inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    MaterialIcons::paint(p, icons::errorOutlineRounded, QRectF(16, 14, 24, 24), QColor(0xE5, 0x73, 0x73));
}

}  // namespace torvelina
