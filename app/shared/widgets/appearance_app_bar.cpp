/*
 * Builds the frame of a page in one step and colours it in another. `buildAppearancePage` creates
 * the widgets once and returns pointers for the caller to fill the column; `styleAppearanceAppBar`
 * then sets colours, texts and fonts, and can be called again when the skin or language changes.
 * The page must be built first, because the styling finds it by its object name.
 */
#include "app/shared/widgets/appearance_app_bar.h"

#include "app/core/navigation/navigation_stack.h"
#include "app/core/theme/material_icons.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/label_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvelina {

namespace {

AppearanceAppBar addAppearanceAppBar(QWidget* page, QVBoxLayout* into, const QString& prefix) {
    auto* row = new QHBoxLayout;
    AppearanceAppBar bar;
    bar.back = new IconButton(icons::arrowBackRounded, 24, page);
    bar.back->setObjectName(prefix + QStringLiteral("Back"));
    bar.back->setFixedSize(44, 44);
    QObject::connect(bar.back, &QAbstractButton::clicked, page, [page] {
        // A click that arrives while another page lies on top must not pop that other page.
        if (auto* stack = NavigationStack::of(page); stack && stack->top() == page) stack->pop();
    });
    bar.title = new QLabel(page);
    bar.title->setObjectName(prefix + QStringLiteral("Title"));
    bar.title->setAlignment(Qt::AlignCenter);
    // As wide as the back arrow on the other side, so the title sits in the middle.
    auto* balance = new QWidget(page);
    balance->setFixedSize(44, 44);
    row->addWidget(bar.back);
    row->addWidget(bar.title, 1);
    row->addWidget(balance);
    into->addLayout(row);
    return bar;
}

}  // namespace

AppearancePageFrame buildAppearancePage(QWidget* page, const QString& prefix) {
    page->setObjectName(prefix + QStringLiteral("Page"));
    // The application's style sheet paints pages; this one takes the skin's background through its own.
    page->setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(8, 8, 8, 0);
    outer->setSpacing(0);
    AppearancePageFrame frame;
    frame.bar = addAppearanceAppBar(page, outer, prefix);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(prefix + QStringLiteral("List"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clears the scroll area and the content widget inside its viewport, so the page's own
    // background shows through.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Created without a parent; `setWidget` below takes ownership, after the layout has been
    // installed.
    frame.content = new QWidget;
    frame.column = new QVBoxLayout(frame.content);
    scroll->setWidget(frame.content);
    outer->addWidget(scroll, 1);
    return frame;
}

void styleAppearanceAppBar(QWidget* page, const AppearanceAppBar& bar, const QString& title,
                           const PlayerSkin& skin) {
    // Replaces the page's whole style sheet. Selecting by object name keeps the colour off the
    // child widgets, which a bare `background` rule would reach too.
    page->setStyleSheet(
        QStringLiteral("#%1 { background: %2; }").arg(page->objectName(), skin.background.name()));
    const AppLocalizations& t = AppLocalizations::of(page);
    bar.back->setIconColor(skin.accent);
    bar.back->setToolTip(t.back());
    bar.back->setAccessibleName(t.back());
    bar.title->setText(title);
    styleLabel(bar.title, {skin.accent, 20, 800, skin.titleFont, 1.5});
}

}  // namespace torvelina
