#include "app/features/settings/presentation/widgets/settings_tile.h"

#include "app/core/skins/skin_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace torvelina {

SettingsTile::SettingsTile(SettingsTileType type, const QString& icon, QWidget* parent)
    : QWidget(parent), type_(type) {
    setFocusPolicy(Qt::StrongFocus);
    if (type == SettingsTileType::tap) setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    icon_ = new QLabel(icon, this);
    icon_->setFixedWidth(28);
    row->addWidget(icon_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("settingsTileTitle"));
    subtitle_ = new QLabel(this);
    subtitle_->setObjectName(QStringLiteral("settingsTileSubtitle"));
    subtitle_->setWordWrap(true);
    subtitle_->hide();
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    if (type == SettingsTileType::toggle) {
        switch_ = new QCheckBox(this);
        switch_->setObjectName(QStringLiteral("settingsTileSwitch"));
        connect(switch_, &QCheckBox::toggled, this, &SettingsTile::toggled);
        row->addWidget(switch_);
    }
    restyle();
}

void SettingsTile::setTitle(const QString& title) { title_->setText(title); }

void SettingsTile::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

QString SettingsTile::title() const { return title_->text(); }
QString SettingsTile::subtitle() const { return subtitle_->text(); }

void SettingsTile::setValue(bool value) {
    if (!switch_) return;
    const QSignalBlocker quiet(switch_);
    switch_->setChecked(value);
}

bool SettingsTile::value() const { return switch_ && switch_->isChecked(); }

void SettingsTile::activate() {
    if (switch_)
        switch_->toggle();
    else
        emit tapped();
}

void SettingsTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) activate();
    QWidget::mouseReleaseEvent(event);
}

void SettingsTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SettingsTile::event(QEvent* event) {
    if (event->type() == SkinScope::changedEventType() || event->type() == QEvent::ParentChange) restyle();
    return QWidget::event(event);
}

void SettingsTile::restyle() {
    const PlayerSkin& skin = SkinScope::of(this);
    icon_->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;").arg(skin.accent.name()));
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(skin.textPrimary.name()));
    subtitle_->setStyleSheet(QStringLiteral("color: %1; font-size: 12.5px;").arg(skin.textSecondary.name()));
}

}  // namespace torvelina
