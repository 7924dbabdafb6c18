/*
 * Builds the alarm screen once in the constructor and afterwards only refills it. The subscription
 * to alarmListProvider hands each new list to follow, which copies it and recreates the cards,
 * while refreshTexts restyles and rewords the fixed widgets after a language or skin change.
 * Switching, deleting and saving go to the list notifier, and their effect comes back through that
 * same subscription, so no handler edits the cards itself. Work started here can outlast the page,
 * hence the switching coroutine holds the notifier by shared pointer and the page by QPointer.
 */
#include "app/features/alarm/presentation/pages/alarm_page.h"

#include "app/core/navigation/navigation_stack.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/alarm/presentation/providers/alarm_list_provider.h"
#include "app/features/alarm/presentation/widgets/add_alarm_sheet.h"
#include "app/features/alarm/presentation/widgets/alarm_card.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvelina::alarm {

namespace {

constexpr int kMaxContentWidth = 760;

// A small painted icon.
class PageIcon : public QWidget {
public:
    PageIcon(MaterialIcon icon, int size, QWidget* parent) : QWidget(parent), icon_(icon) { setFixedSize(size, size); }
    void setColour(const QColor& colour) {
        colour_ = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        MaterialIcons::paint(p, icon_, QRectF(rect()), colour_.isValid() ? colour_ : SkinScope::of(this).accent);
    }

private:
    MaterialIcon icon_;
    // Stays invalid until setColour is called; until then each paint looks up the accent of the
    // current skin, so a repaint is enough to pick up a new one.
    QColor colour_;
};

// A failed switch is told in a snack bar while the page is shown.
QCoro::Task<> toggleAndTell(QPointer<AlarmPage> page, std::shared_ptr<AlarmListNotifier> notifier, QString id) {
    // The notifier is a parameter of the coroutine, so its frame keeps the object for as long as
    // the switching runs, even if the page goes away meanwhile.
    auto toggling = notifier->toggleAlarm(std::move(id));
    const Result<void> toggled = co_await toggling;
    // The page is tested only after the await: the QPointer is null by then if the page was
    // destroyed in between, and the failure goes untold.
    if (!toggled.ok() && page)
        SnackBar::show(page, QString::fromStdString(toggled.errorMessage()), std::chrono::seconds(4),
                       QColor::fromRgba(TorvelinaColors::error));
}

// One signature for both uses of the sheet; `editing` was settled when the sheet opened, and the
// result of the chosen operation is passed on unchanged.
QCoro::Task<Result<void>> saveAlarm(std::shared_ptr<AlarmListNotifier> notifier, AlarmModel alarm, bool editing) {
    // Named tasks: GCC mishandles a temporary task chosen by a conditional inside co_await.
    if (editing) {
        auto updating = notifier->updateAlarm(std::move(alarm));
        co_return co_await updating;
    }
    auto adding = notifier->addAlarm(std::move(alarm));
    co_return co_await adding;
}

}  // namespace

// The support flag is read once and not watched, so whether the page has an add button and whether
// its cards are read-only stays fixed for the page's life.
AlarmPage::AlarmPage(ProviderContainer& container, bool showBackButton, QWidget* parent)
    : QWidget(parent),
      container_(container),
      showBackButton_(showBackButton),
      supported_(container.read(alarmSchedulingSupportedProvider)) {
    setObjectName(QStringLiteral("alarm-page"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(28, 24, 28, 20);
    auto* content = new QWidget(this);
    // In a wider window the layout centres the column: a page 1000 wide has 944 between the side
    // margins, which leaves 92 free on either side of the 760.
    content->setMaximumWidth(kMaxContentWidth);
    outer->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    if (showBackButton_) {
        back_ = new IconButton(icons::arrowBackRounded, 24, content);
        back_->setObjectName(QStringLiteral("alarm-back-button"));
        connect(back_, &QAbstractButton::clicked, this, &AlarmPage::goBack);
        header->addWidget(back_);
    }
    title_ = new QLabel(content);
    title_->setObjectName(QStringLiteral("alarm-page-title"));
    header->addWidget(title_, 1);
    // Without support add_ stays null, as back_ does without the back button; refreshTexts tests
    // both before using them.
    if (supported_) {
        add_ = new IconButton(icons::addCircleRounded, 34, content);
        add_->setObjectName(QStringLiteral("alarm-add-button"));
        connect(add_, &QAbstractButton::clicked, this, [this] { openSheet(); });
        header->addWidget(add_);
    }
    column->addLayout(header);

    notice_ = new QWidget(content);
    // The name doubles as the style-sheet selector in refreshTexts, which keeps the border and
    // fill off the icon and label inside.
    notice_->setObjectName(QStringLiteral("windows-alarm-foreground-notice"));
    notice_->setAttribute(Qt::WA_StyledBackground);
    auto* notice = new QHBoxLayout(notice_);
    notice->setContentsMargins(14, 12, 14, 12);
    notice->setSpacing(12);
    notice->addWidget(new PageIcon(icons::infoOutlineRounded, 20, notice_), 0, Qt::AlignTop);
    noticeText_ = new QLabel(notice_);
    noticeText_->setObjectName(QStringLiteral("alarm-notice-text"));
    noticeText_->setWordWrap(true);
    notice->addWidget(noticeText_, 1);
    column->addWidget(notice_);

    empty_ = new QWidget(content);
    empty_->setObjectName(QStringLiteral("alarm-empty-state"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setSpacing(8);
    emptyColumn->addStretch();
    auto* emptyIcon = new PageIcon(icons::alarmOffRounded, 64, empty_);
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    emptyTitle_ = new QLabel(empty_);
    emptyTitle_->setObjectName(QStringLiteral("alarm-empty-title"));
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle_);
    emptyHint_ = new QLabel(empty_);
    emptyHint_->setObjectName(QStringLiteral("alarm-empty-hint"));
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyHint_);
    // One part of the spare height lies above and two below, so the block sits higher than the
    // middle: of 300 spare pixels 100 are over the icon and 200 under the hint.
    emptyColumn->addStretch(2);
    column->addWidget(empty_, 1);

    scroll_ = new QScrollArea(content);
    scroll_->setObjectName(QStringLiteral("alarm-list"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* cards = new QWidget;
    cardColumn_ = new QVBoxLayout(cards);
    cardColumn_->setContentsMargins(0, 0, 0, 0);
    cardColumn_->setSpacing(12);
    // This stretch stays the last item of the column. It takes up the spare height, so a few cards
    // sit together at the top.
    cardColumn_->addStretch();
    scroll_->setWidget(cards);
    column->addWidget(scroll_, 1);

    refreshTexts();
    // Has to follow the building of the widgets, because follow reaches cardColumn_, empty_ and
    // scroll_ through rebuildCards.
    list_ = container_.watch(alarmListProvider, [this](const AlarmList& alarms) { follow(alarms); });
}

// Null before the first opening and again once the sheet is destroyed, since sheet_ is a QPointer.
AddAlarmSheet* AlarmPage::sheet() const { return sheet_; }

AlarmListNotifier& AlarmPage::notifier() const { return container_.notifier(alarmListProvider); }

void AlarmPage::follow(const AlarmList& alarms) {
    alarms_ = alarms;
    rebuildCards();
}

// Replaces all cards instead of matching old ones to new: a card's edit action holds the alarm as
// it was when the card was built, so a card kept across a change would open an outdated version.
void AlarmPage::rebuildCards() {
    for (AlarmCard* card : cards_) {
        cardColumn_->removeWidget(card);
        // Deletion waits for the event loop, so the card is hidden now; otherwise it would stay
        // visible outside the layout until then.
        card->hide();
        card->deleteLater();  // the change may come from this card's own switch
    }
    cards_.clear();
    for (const AlarmModel& alarm : alarms_) {
        AlarmCard::Actions actions;
        const QString id = alarm.id;
        // The id is enough here, because toggleAlarm looks up the stored alarm and flips that one,
        // not the card's copy.
        actions.toggle = [this, id] {
            auto self = std::static_pointer_cast<AlarmListNotifier>(notifier().keepAlive());
            startDetached(toggleAndTell(QPointer<AlarmPage>(this), self, id), "switching an alarm");
        };
        actions.edit = [this, alarm] { openSheet(alarm); };
        actions.remove = [this, id] { startDetached(notifier().deleteAlarm(id), "deleting an alarm"); };
        auto* card = new AlarmCard(alarm, std::move(actions), !supported_);
        // Inserts just before the stretch and so keeps the list's order: with the stretch alone
        // count() is 1 and the card goes to 0; with two cards it is 3 and the next goes to 2.
        cardColumn_->insertWidget(cardColumn_->count() - 1, card);
        cards_ << card;
    }
    empty_->setVisible(alarms_.isEmpty());
    scroll_->setVisible(!alarms_.isEmpty());
}

// Without support an existing alarm can still be opened, but a request for a new one returns null.
AddAlarmSheet* AlarmPage::openSheet(std::optional<AlarmModel> editAlarm) {
    if (!supported_ && !editAlarm) return nullptr;
    AddAlarmSheet::Setup setup;
    setup.initialCategory = editAlarm ? editAlarm->category : AlarmCategory::alarm;
    setup.editAlarm = editAlarm;
    // The shared pointer travels into onSave, so the notifier lasts as long as the sheet can still
    // save.
    auto list = std::static_pointer_cast<AlarmListNotifier>(notifier().keepAlive());
    const bool editing = editAlarm.has_value();
    setup.onSave = [list, editing](AlarmModel alarm) { return saveAlarm(list, std::move(alarm), editing); };
    ProviderContainer* container = &container_;
    // Read at the time of the call, so the sheet gets the favorites as they are then and not as
    // they were at opening.
    setup.favorites = [container] { return container->read(radio::radioProvider).favorites; };
    GlassBottomSheet::Options options;
    options.isScrollControlled = true;
    // The builder must run before this call returns: it uses the local `setup` by reference and
    // sets the sheet_ that is returned below.
    showGlassBottomSheet(
        this, SkinScope::of(this),
        [this, &setup](GlassBottomSheet& glass) -> QWidget* {
            // Filled in only here because the glass does not exist earlier; through the QPointer a
            // call after the glass is gone does nothing.
            setup.close = [sheet = QPointer<GlassBottomSheet>(&glass)] {
                if (sheet) sheet->close();
            };
            sheet_ = new AddAlarmSheet(std::move(setup), &glass);
            return sheet_;
        },
        options);
    return sheet_;
}

// A callback from setOnBack takes precedence. Otherwise the nearest NavigationStack among the
// ancestors goes back, and without one the click has no effect.
void AlarmPage::goBack() {
    if (onBack_) {
        onBack_();
        return;
    }
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* stack = qobject_cast<NavigationStack*>(w)) {
            stack->pop();
            return;
        }
    }
}

// Runs at the end of construction and again from event. It leaves the cards alone and touches just
// the widgets that live as long as the page.
void AlarmPage::refreshTexts() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& texts = AppLocalizations::of(this);
    styleLabel(title_, {skin.textPrimary, 30, 700, skin.titleFont});
    title_->setText(texts.alarmPageTitle());
    if (back_) {
        back_->setIconColor(skin.textPrimary);
        // Qt's own word for it, in the interface's language.
        back_->setToolTip(QCoreApplication::translate("QFileDialog", "Back"));
    }
    if (add_) {
        add_->setIconColor(skin.accent);
        add_->setToolTip(texts.addAlarmTooltip());
    }
    QColor noticeFill = skin.accent;
    noticeFill.setAlphaF(0.08);
    QColor noticeRim = skin.accent;
    noticeRim.setAlphaF(0.3);
    // HexArgb carries the alpha into the style sheet: 0.08 becomes the leading pair 14 and 0.3
    // becomes 4c. The plain name() would drop it and give opaque colours.
    notice_->setStyleSheet(QStringLiteral("#windows-alarm-foreground-notice { background: %1; border: 1px solid %2; "
                                          "border-radius: 12px; }")
                               .arg(noticeFill.name(QColor::HexArgb), noticeRim.name(QColor::HexArgb)));
    styleLabel(noticeText_, {skin.textSecondary, 13, 400, skin.bodyFont});
    noticeText_->setText(texts.windowsAlarmNotice());
    styleLabel(emptyTitle_, {skin.textPrimary, 18, 600, skin.titleFont});
    // Without support there is no plus button to point to, so both lines of the empty state switch
    // to other wording.
    emptyTitle_->setText(supported_ ? texts.noAlarms() : texts.noSavedAlarms());
    styleLabel(emptyHint_, {skin.textMuted, 13, 400, skin.bodyFont});
    emptyHint_->setText(supported_ ? texts.tapPlusToAdd() : texts.alarmReadOnlyHint());
}

void AlarmPage::paintEvent(QPaintEvent*) {
    // Standing alone the page has the skin's background; in the shell the shell's shows through.
    if (!showBackButton_) return;
    QPainter p(this);
    p.fillRect(rect(), SkinScope::of(this).background);
}

bool AlarmPage::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType())
        refreshTexts();
    return QWidget::event(event);
}

}  // namespace torvelina::alarm
