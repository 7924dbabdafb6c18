#include "app/features/settings/presentation/widgets/settings_section.h"

#include "app/core/skins/skin_scope.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace torvelina {

SettingsSection::SettingsSection(const QString& title, std::shared_ptr<PreferencesStore> preferences,
                                 QWidget* parent)
    : QWidget(parent), preferences_(std::move(preferences)), storedTitle_(title) {
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    header_ = new QToolButton(this);
    header_->setObjectName(QStringLiteral("settingsSectionHeader"));
    header_->setCheckable(true);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(header_);
    body_ = new QWidget(this);
    rows_ = new QVBoxLayout(body_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(4);
    layout->addWidget(body_);
    header_->setText(title);
    const bool open = preferences_ ? preferences_->getBool(preferenceKey()).value_or(true) : true;
    header_->setChecked(open);
    body_->setVisible(open);
    connect(header_, &QToolButton::toggled, this, [this](bool isOpen) {
        body_->setVisible(isOpen);
        header_->setArrowType(isOpen ? Qt::DownArrow : Qt::RightArrow);
        if (preferences_) preferences_->setBool(preferenceKey(), isOpen);
    });
    header_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    restyle();
}

QString SettingsSection::preferenceKey() const {
    return QStringLiteral("settings_section_open_") + storedTitle_;
}

void SettingsSection::addRow(QWidget* row) { rows_->addWidget(row); }

void SettingsSection::setTitle(const QString& title) { header_->setText(title); }
QString SettingsSection::title() const { return header_->text(); }
bool SettingsSection::isOpen() const { return header_->isChecked(); }
void SettingsSection::setOpen(bool open) { header_->setChecked(open); }

bool SettingsSection::event(QEvent* event) {
    if (event->type() == SkinScope::changedEventType() || event->type() == QEvent::ParentChange) restyle();
    return QWidget::event(event);
}

void SettingsSection::restyle() {
    const PlayerSkin& skin = SkinScope::of(this);
    setStyleSheet(
        QStringLiteral("SettingsSection { background: %1; border: 1px solid %2; border-radius: 14px; }")
            .arg(skin.surface.name(), skin.border.name()));
    header_->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: 700; letter-spacing: 1px; "
                                          "border: none; background: transparent; text-align: left; }")
                               .arg(skin.accent.name()));
}

}  // namespace torvelina
