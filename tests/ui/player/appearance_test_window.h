#pragma once
// A window for the appearance screens: English texts, the skin of a container as start-up hands
// it over (followed as the running program follows it), a page stack with a plain home page.

#include "app/core/localization/localization_scope.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/navigation/overlay_layer.h"
#include "app/core/skins/skin_notifier.h"
#include "app/core/skins/skin_scope.h"
#include "app/l10n/lookup_app_localizations.h"
#include "tests/support/drain_events.h"
#include "ui/ui_test_support.h"

#include <QTest>
#include <QVBoxLayout>

namespace torvelina::player {

struct AppearanceTestWindow {
    AppearanceTestWindow() {
        window.setTable(lookupAppLocalizations(u"en").value());
        window.resize(560, 900);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scope = new SkinScope(container->read(skinProvider), &window);
        layout->addWidget(scope);
        following = container->listen(skinProvider, [this](const PlayerSkin& skin) { scope->setSkin(skin); });
        auto* inner = new QVBoxLayout(scope);
        inner->setContentsMargins(0, 0, 0, 0);
        stack = new NavigationStack(scope);
        inner->addWidget(stack);
        home = new QWidget;
        stack->setHome(home);
        // Dialogs open above the pages, under the skin, as in the window of the program.
        overlays = new OverlayLayer(scope);
        window.show();
        // Typing into the code field needs the keyboard focus, which an active window has.
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window, 2000);
        testing_support::drainEvents();
    }
    SkinNotifier& skins() { return container->notifier(skinProvider); }
    // The top page once its slide has ended.
    template <class Page>
    Page* topPage() {
        stack->finishTransition();
        testing_support::drainEvents();
        return qobject_cast<Page*>(stack->top());
    }

    testing::TempPreferences prefs;
    std::shared_ptr<ProviderContainer> container = prefs.container();
    LocalizationScope window;
    SkinScope* scope = nullptr;
    NavigationStack* stack = nullptr;
    QWidget* home = nullptr;  // what the pages are opened from
    OverlayLayer* overlays = nullptr;
    Subscription following;
};

}  // namespace torvelina::player
