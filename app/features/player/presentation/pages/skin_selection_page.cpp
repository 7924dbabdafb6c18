/*
 * Builds a page of tappable cards: one leads to the studio page, and the others each set their own
 * skin. Taps go to the skin notifier and leave the cards' marks alone. Those are set by refresh(),
 * which runs at the end of the constructor and on skin, language and parent changes.
 */
#include "app/features/player/presentation/pages/skin_selection_page.h"

#include "app/core/navigation/navigation_stack.h"
#include "app/core/skins/skin_notifier.h"
#include "app/core/skins/skin_scope.h"
#include "app/shared/widgets/appearance_app_bar.h"
#include "app/features/player/presentation/pages/studio_page.h"
#include "app/features/player/presentation/widgets/skin_cards.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "platform/state/provider_container.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace torvelina::player {

// The container must not be null, as the closing refresh() reads it unchecked.
SkinSelectionPage::SkinSelectionPage(ProviderContainer* container, QWidget* parent)
    : QWidget(parent), container_(container) {
    const AppearancePageFrame frame = buildAppearancePage(this, QStringLiteral("skinSelection"));
    back_ = frame.bar.back;
    title_ = frame.bar.title;
    QWidget* content = frame.content;
    QVBoxLayout* column = frame.column;
    // The cards keep 6 pixels around their frames for the glow: 12 between frames.
    column->setContentsMargins(10, 4, 10, 24);
    column->setSpacing(0);
    studio_ = new StudioCard(content);
    studio_->setOnTap([this] { openStudio(); });
    column->addWidget(studio_);
    for (const PlayerSkin& skin : PlayerSkin::all()) {
        auto* card = new SkinCard(skin, content);
        card->setOnTap([this, card] {
            // The current skin's card writes nothing.
            if (container_->read(skinProvider).id == card->skin().id) return;
            container_->notifier(skinProvider).setSkin(card->skin());
        });
        cards_.append(card);
        column->addWidget(card);
    }
    column->addStretch(1);
    refresh();
}

// Returns null when no card has the id.
SkinCard* SkinSelectionPage::skinCard(const QString& id) const {
    for (SkinCard* card : cards_) {
        if (card->skin().id == id) return card;
    }
    return nullptr;
}

void SkinSelectionPage::openStudio() {
    auto& notifier = container_->notifier(skinProvider);
    // Setting the preset to the value it already has leaves the choice as it was; the call is made
    // for the switch to the studio skin and is skipped when that skin is current.
    if (notifier.state().id != QLatin1String("studio")) notifier.setStudioPreset(notifier.studioPreset());
    if (auto* stack = NavigationStack::of(this)) stack->push(new StudioPage(container_));
}

void SkinSelectionPage::refresh() {
    const PlayerSkin& skin = container_->read(skinProvider);
    const AppLocalizations& t = AppLocalizations::of(this);
    styleAppearanceAppBar(this, {back_, title_}, t.appearanceTitle(), skin);
    studio_->setSkin(skin);
    for (SkinCard* card : cards_) {
        // Skins are matched by id, so a card need not hold the same object as the provider.
        card->setCurrent(card->skin().id == skin.id);
        card->retranslate();
    }
}

bool SkinSelectionPage::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType() ||
        event->type() == QEvent::ParentChange)
        refresh();
    return QWidget::event(event);
}

void openSkinSelectionPage(QWidget* context, ProviderContainer* container) {
    NavigationStack* stack = NavigationStack::of(context);
    // Both checks come before the page is built: its constructor reads the container at once, and
    // without a stack nothing would take ownership of the page.
    if (!stack || !container) return;
    stack->push(SlideRoute{new SkinSelectionPage(container), SlideDirection::right});
}

}  // namespace torvelina::player
