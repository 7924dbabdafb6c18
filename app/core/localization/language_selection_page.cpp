/*
 * Lists the language choices and writes a tapped one to appLocaleProvider. The tap does not mark
 * the row itself: the provider's listener calls markSelection, so the marks also follow a change
 * made elsewhere. The constructor builds the rows with empty labels, then applySkin places the
 * list on its background and retranslate fills in the texts; later changes of language, skin or
 * parent come in through event() and run the same two methods. A row carries its choice in the
 * "choice" property, from which labels and marks are worked out.
 */
#include "app/core/localization/language_selection_page.h"

#include "app/core/localization/localization_scope.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/skins/skin_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace torvelina {

namespace {

// Drawn on a 48-pixel grid and shown at 24, so the 4-wide stroke appears 2 wide and there are
// pixels to spare on a high-density screen.
QIcon backArrowIcon(const QColor& color) {
    QPixmap pixmap(QSize(48, 48));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath arrow;
    arrow.moveTo(38, 24);
    arrow.lineTo(10, 24);
    arrow.moveTo(22, 11);
    arrow.lineTo(9, 24);
    arrow.lineTo(22, 37);
    p.drawPath(arrow);
    return QIcon(pixmap);
}

}  // namespace

LanguageSelectionPage::LanguageSelectionPage(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("languageSelectionPage"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 8, 8, 8);
    back_ = new QToolButton(bar);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setIconSize(QSize(24, 24));
    back_->setFixedSize(40, 40);
    back_->setCursor(Qt::PointingHandCursor);
    connect(back_, &QToolButton::clicked, this, [this] { close(); });
    title_ = new QLabel(kTitle, bar);
    title_->setObjectName(QStringLiteral("languageTitle"));
    title_->setAlignment(Qt::AlignCenter);
    barLayout->addWidget(back_);
    barLayout->addWidget(title_, 1);
    barLayout->addSpacing(40);  // balances the back button so the title stays centred
    column_->addWidget(bar);

    // Created without a parent; the scroll area takes ownership in setWidget below.
    list_ = new QWidget;
    auto* listLayout = new QVBoxLayout(list_);
    listLayout->setContentsMargins(16, 8, 16, 24);
    listLayout->setSpacing(8);
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalePreference current = container_.read(appLocaleProvider);
    for (AppLocalePreference choice : allAppLocalePreferences()) {
        auto* row = new LanguageRow(
            QString(),
            choice == AppLocalePreference::system ? LanguageRow::Icon::phone : LanguageRow::Icon::translate,
            choice == current, skin,
            [this, choice] { container_.notifier(appLocaleProvider).setPreference(choice); }, list_);
        // Stored as an int so that retranslate and markSelection can read it back with toInt.
        row->setProperty("choice", int(choice));
        rows_.append(row);
        listLayout->addWidget(row);
    }
    description_ = new QLabel(list_);
    description_->setObjectName(QStringLiteral("languageDescription"));
    description_->setWordWrap(true);
    description_->setContentsMargins(4, 8, 4, 0);
    listLayout->addWidget(description_);
    listLayout->addStretch(1);

    // Has no parent yet; applySkin passes it to the skin's background builder.
    scroll_ = new QScrollArea;
    scroll_->setWidget(list_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns the list's background filling on; left on, it would
    // cover the skin's background.
    list_->setAutoFillBackground(false);

    // The lambda captures this, so the subscription is kept in a member of the page.
    choice_ =
        container_.listen(appLocaleProvider, [this](AppLocalePreference choice) { markSelection(choice); });
    // The first call creates body_; until then event() leaves the skin alone.
    applySkin();
    retranslate();
}

QString LanguageSelectionPage::titleText() const { return title_->text(); }
QString LanguageSelectionPage::descriptionText() const { return description_->text(); }

// Pops only when this page is on top of the stack, since pop() would otherwise take off another
// page. With no stack as parent, or with another page on top, the owner is told by the signal
// instead.
void LanguageSelectionPage::close() {
    if (auto* stack = qobject_cast<NavigationStack*>(parentWidget()); stack && stack->top() == this) {
        stack->pop();
        return;
    }
    emit closeRequested();
}

// The title is left out because it is the same in every language. The texts come from the nearest
// scope above the page, so a move to another parent can change them too.
void LanguageSelectionPage::retranslate() {
    const AppLocalizations& t = AppLocalizations::of(this);
    for (LanguageRow* row : rows_)
        row->setLabel(appLocaleLabel(AppLocalePreference(row->property("choice").toInt()), t));
    description_->setText(t.languageDescription());
    back_->setToolTip(t.navSettings());
}

void LanguageSelectionPage::markSelection(AppLocalePreference choice) {
    // Visits every row, so the old mark is cleared in the same pass; rows whose state stays the
    // same return early from setSelected.
    for (LanguageRow* row : rows_) row->setSelected(row->property("choice").toInt() == int(choice));
}

void LanguageSelectionPage::applySkin() {
    const PlayerSkin& skin = SkinScope::of(this);
    // An unchanged skin is skipped to avoid rebuilding the background. The body_ test makes the
    // first call go through even if the skin equals the default-constructed applied_.
    if (body_ && skin == applied_) return;
    applied_ = skin;
    // The two-argument arg() fills both places in one pass, so a percent sign in a font name is
    // not taken for a placeholder.
    title_->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: 22px; font-weight: 700; color: %2;")
                              .arg(skin.titleFont, skin.accent.name()));
    description_->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: 13px; color: %2;")
                                    .arg(skin.bodyFont, skin.textSecondary.name()));
    back_->setIcon(backArrowIcon(skin.accent));
    for (LanguageRow* row : rows_) row->setSkin(skin);
    // The list sits on the skin's background painting.
    QWidget* body = skin.backgroundBuilder.wrap(scroll_, this);
    if (body_) {
        column_->replaceWidget(body_, body);
        // By now scroll_ must belong to the new body, because deleting the old one destroys
        // whatever is still its child. Deletion is deferred since this can run while an event is
        // being handled.
        body_->deleteLater();
    } else {
        column_->addWidget(body, 1);
    }
    body_ = body;
    update();
}

void LanguageSelectionPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), SkinScope::of(this).background);
}

bool LanguageSelectionPage::event(QEvent* event) {
    // The localization scope sends LanguageChange. A new parent may bring both another skin and
    // another text table, so that case refreshes both.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == SkinScope::changedEventType() || event->type() == QEvent::ParentChange) {
        if (body_) applySkin();
        retranslate();
    }
    return QWidget::event(event);
}

}  // namespace torvelina
