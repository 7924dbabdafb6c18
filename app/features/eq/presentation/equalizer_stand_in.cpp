/*
 * Lays out a header row of three buttons above a placeholder page and ties each button to its own
 * provider. A click only asks the notifier to cycle or toggle; the control changes when the
 * watched value comes back through its callback. The panel and fullscreen values are also kept in
 * fields, so their tooltips can be rebuilt without reading the providers.
 */
#include "app/features/eq/presentation/equalizer_stand_in.h"

#include "app/core/navigation/desktop_section.h"
#include "app/features/eq/presentation/providers/eq_view_providers.h"
#include "app/features/eq/presentation/widgets/eq_header_buttons.h"
#include "app/features/window/presentation/providers/fullscreen_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/placeholder_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvelina {

namespace {

constexpr MaterialIcon kSidebar{"view_sidebar", MaterialIcon::Style::round};

}  // namespace

EqualizerStandIn::EqualizerStandIn(ProviderContainer* container, QWidget* parent)
    : QWidget(parent), container_(container) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("eqHeader"));
    // 76 is the 48-pixel fullscreen button plus the 14-pixel margins above and below it, so these
    // numbers change together.
    header->setFixedHeight(76);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(22, 14, 22, 14);
    row->setSpacing(10);
    visualMode_ = new VisualModeButton(header);
    row->addWidget(visualMode_);
    row->addStretch(1);
    panel_ = new PresetModeButton(QStringLiteral("PANEL"), kSidebar, header);
    panel_->setObjectName(QStringLiteral("eqPanelButton"));
    row->addWidget(panel_);
    fullscreen_ = new IconButton(icons::fullscreenRounded, 24, header);
    fullscreen_->setObjectName(QStringLiteral("eqFullscreenButton"));
    fullscreen_->setFixedSize(48, 48);
    fullscreen_->setIconColor(QColor(0xC9, 0xCD, 0xD4));
    row->addWidget(fullscreen_);
    column->addWidget(header);
    column->addWidget(new PlaceholderPage([](const AppLocalizations& t) {
                          return desktopSectionLabel(t, DesktopSection::equalizer);
                      }),
                      1);
    // Set before the container check, so a page without a container still gets its icon and
    // tooltips.
    showPanel(true);
    showFullscreen(false);
    if (!container_) return;

    // The callers do not wait for the changes: each control follows the published state.
    ProviderContainer* c = container_;
    // The handlers hold the bare container pointer, so the container must outlive this page.
    connect(visualMode_, &QAbstractButton::clicked, this, [c] { c->notifier(visualModeProvider).cycle(); });
    connect(panel_, &QAbstractButton::clicked, this, [c] { c->notifier(eqSidePanelProvider).toggle(); });
    connect(fullscreen_, &QAbstractButton::clicked, this,
            [c] { c->notifier(eqFullscreenProvider).toggle(); });
    // The watch callbacks capture this, which is why the subscriptions are members and not locals.
    visualModeState_ =
        container_->watch(visualModeProvider, [this](EqVisualMode mode) { visualMode_->setMode(mode); });
    panelState_ = container_->watch(eqSidePanelProvider, [this](bool visible) { showPanel(visible); });
    fullscreenState_ = container_->watch(eqFullscreenProvider, [this](bool on) { showFullscreen(on); });
}

void EqualizerStandIn::showPanel(bool visible) {
    panelVisible_ = visible;
    // Lit while the right pane is hidden: the button then brings it back.
    panel_->setActive(!visible);
    const AppLocalizations& t = AppLocalizations::of(this);
    panel_->setToolTip(visible ? t.wHideRightPane() : t.wShowRightPane());
}

// The icon shows what a click leads to, not the present state: with fullscreen on, it is the exit
// icon.
void EqualizerStandIn::showFullscreen(bool on) {
    eqFullscreen_ = on;
    fullscreen_->setIcon(on ? icons::fullscreenExitRounded : icons::fullscreenRounded);
    const AppLocalizations& t = AppLocalizations::of(this);
    fullscreen_->setToolTip(on ? t.wBackToWindowed() : t.wFullscreenEqOnly());
}

// Tooltips are stored as finished text, so a language change needs them set again. The
// localizations are looked up from this widget, so a new parent gets the same treatment.
bool EqualizerStandIn::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange) {
        showPanel(panelVisible_);
        showFullscreen(eqFullscreen_);
    }
    return QWidget::event(event);
}

}  // namespace torvelina
