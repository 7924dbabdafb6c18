/*
 * Shows one centred title on an otherwise empty page. The title is a function of the localizations
 * and not a fixed string, so refresh() can produce it again in the current language along with the
 * skin's font and colour. The constructor calls refresh() once the label exists, and event() calls
 * it on later changes.
 */
#include "app/shared/widgets/placeholder_page.h"

#include "app/core/localization/localization_scope.h"
#include "app/core/skins/skin_scope.h"

#include <QLabel>
#include <QVBoxLayout>

namespace torvelina {

PlaceholderPage::PlaceholderPage(Title title, QWidget* parent) : QWidget(parent), title_(std::move(title)) {
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("placeholderTitle"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    layout->addWidget(label_);
    refresh();
}

QString PlaceholderPage::titleText() const { return label_->text(); }

void PlaceholderPage::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    label_->setText(title_ ? title_(AppLocalizations::of(this)) : QString());
    label_->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: 28px; font-weight: 700; color: %2;")
                              .arg(skin.titleFont, skin.accent.name()));
}

bool PlaceholderPage::event(QEvent* event) {
    // A new parent counts as a change too, because language and skin are looked up starting from
    // this widget and may differ in its new place.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType() ||
        event->type() == QEvent::ParentChange)
        refresh();
    return QWidget::event(event);
}

}  // namespace torvelina
