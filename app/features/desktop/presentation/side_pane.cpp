/*
 * Builds a column of a tab bar, a divider and a stack of panes, and keeps them in step with one
 * selected tab. A click only asks the notifier behind sidePaneTabProvider for another tab; the
 * provider's change then runs show(), which switches the stack and marks the buttons. Panes are
 * created on demand and stay in the stack. The buttons draw themselves, while the lines around
 * them are painted by the pane, whose fixed numbers must match the layout.
 */
#include "app/features/desktop/presentation/side_pane.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/desktop/domain/shell_layout.h"
#include "app/features/desktop/presentation/providers/side_pane_tab_provider.h"
#include "app/features/desktop/presentation/shell_pages.h"
#include "app/l10n/app_localizations.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace torvelina {

namespace {

// The order here is the left-to-right order of the buttons. It must also match the numeric values
// of SidePaneTab, since the buttons are stored by position in this array but tabButton() looks
// them up by enum value.
constexpr std::array<SidePaneTab, 3> kTabs{SidePaneTab::library, SidePaneTab::radio, SidePaneTab::signal};

}  // namespace

SidePaneTabButton::SidePaneTabButton(SidePaneTab tab, QWidget* parent) : QAbstractButton(parent), tab_(tab) {
    setObjectName(QStringLiteral("sidePaneTab_") + sidePaneTabName(tab));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(40);
    setText(sidePaneTabLabel(AppLocalizations::of(this), tab_));
    setAccessibleName(text());
}

void SidePaneTabButton::setSelected(bool selected) {
    selected_ = selected;
    update();
}

bool SidePaneTabButton::event(QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        hovered_ = event->type() == QEvent::Enter;
        update();
    }
    // The label is looked up from this widget, so it is taken again when the language changes or
    // when a new parent may lead to other strings.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange) {
        setText(sidePaneTabLabel(AppLocalizations::of(this), tab_));
        setAccessibleName(text());
    }
    return QAbstractButton::event(event);
}

void SidePaneTabButton::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hovered_ && !selected_) p.fillRect(rect(), QColor(255, 255, 255, 10));
    if (selected_) {
        QColor underline = skin.accent;
        // At a width of 95 the underline runs from x = 12 for 71 pixels, on the bottom two rows.
        p.fillRect(QRectF(12, height() - 2, width() - 24, 2), underline);
    }
    QFont font(skin.bodyFont);
    font.setPixelSize(11);
    font.setWeight(selected_ ? QFont::Bold : QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    p.setFont(font);
    p.setPen(selected_ ? skin.accent : skin.textSecondary);
    p.drawText(rect(), Qt::AlignCenter,
               QFontMetrics(font).elidedText(sidePaneTabLabel(AppLocalizations::of(this), tab_),
                                             Qt::ElideRight, width() - 8));
}

SidePane::SidePane(ProviderContainer* container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("windowsSidePane"));
    setFixedWidth(ShellLayout::kSidePaneWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("sidePaneTabBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);  // the thin vertical rules between the tabs are painted in the gaps
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        auto* button = new SidePaneTabButton(kTabs[i], bar);
        connect(button, &QAbstractButton::clicked, this, [this, tab = kTabs[i]] {
            // Without a container there is no notifier to ask, so the library pane set up below
            // stays.
            if (tab == shown_ || !container_) return;
            container_->notifier(sidePaneTabProvider).select(tab);
        });
        row->addWidget(button, 1);
        tabs_[i] = button;
    }
    column->addWidget(bar);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setObjectName(QStringLiteral("sidePaneDivider"));
    column->addWidget(divider);
    // A tab's pane is made when the tab is first shown: the radio pane alone cost a tenth of the
    // start-up, and at the window's first width the side pane is not shown at all.
    stack_ = new QStackedWidget(this);
    column->addWidget(stack_, 1);
    if (container_) {
        // show() uses both the buttons and the stack, so the subscription is made only after they
        // exist.
        tab_ = container_->watch(sidePaneTabProvider, [this](SidePaneTab tab) { show(tab); });
    } else {
        show(SidePaneTab::library);
    }
}

SidePaneTabButton* SidePane::tabButton(SidePaneTab tab) const { return tabs_[std::size_t(tab)]; }

QWidget* SidePane::pane(SidePaneTab tab) const { return panes_[std::size_t(tab)]; }

void SidePane::show(SidePaneTab tab) {
    shown_ = tab;
    // A reference, so that the pane built below is stored in panes_ and found there next time.
    QWidget*& pane = panes_[std::size_t(tab)];
    if (!pane) {
        pane = buildSidePane(tab, container_, stack_);
        stack_->addWidget(pane);
    }
    stack_->setCurrentWidget(pane);
    for (auto* button : tabs_) button->setSelected(button->tab() == tab);
}

bool SidePane::event(QEvent* event) {
    if (event->type() == SkinScope::changedEventType()) update();
    return QWidget::event(event);
}

void SidePane::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    QLinearGradient fill(QPointF(0, 0), QPointF(0, height()));
    fill.setColorAt(0, skin.surface);
    fill.setColorAt(1, skin.background);
    p.fillRect(rect(), fill);
    QColor rule = skin.border;
    rule.setAlphaF(0.8);
    // The divider under the tab bar, and the rules between the tabs.
    p.fillRect(QRect(0, 40, width(), 1), rule);
    for (std::size_t i = 0; i + 1 < tabs_.size(); ++i) {
        const QRect r = tabs_[i]->geometry();
        // The bar sits at the pane's top left corner without margins, so the buttons' coordinates
        // hold here too. QRect::right() is the last column inside: a tab at 0 that is 95 wide
        // gives 94, and the rule goes into the gap at 95.
        p.fillRect(QRect(r.right() + 1, 10, 1, 20), rule);
    }
}

}  // namespace torvelina
