/*
 * Shows a snapshot of the queue held in one Inputs value, which carries both the data to display
 * and the functions its buttons call. With a container, the snapshot is read from the providers
 * and replaced when a listener sees a relevant change; clicks go to the notifiers, and the display
 * follows through those same listeners. Without one, setInputs is the only source. Colours and
 * texts are applied apart from the data, so a change of skin, language or parent restyles the page
 * without touching the queue.
 */
#include "app/features/player/presentation/pages/queue_page.h"

#include "app/core/navigation/navigation_stack.h"
#include "app/core/skins/skin_scope.h"
#include "app/features/library/presentation/widgets/list_totals.h"
#include "app/features/playback/presentation/providers/playback_settings_providers.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/player/presentation/widgets/player_colors.h"
#include "app/features/player/presentation/widgets/player_icon.h"
#include "app/features/player/presentation/widgets/player_icons.h"
#include "app/features/player/presentation/widgets/queue_list.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/label_style.h"
#include "platform/state/async_tasks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace torvelina::player {

// Builds the widgets without texts or colours; refreshLook supplies them, through setInputs or
// directly. The stack shows its first widget, the empty state, until a queue arrives.
QueuePage::QueuePage(ProviderContainer* container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("page_queue"));
    close_ = new IconButton(icons::expandMoreRounded, 32, this);
    close_->setObjectName(QStringLiteral("queueClose"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("queueTitle"));
    title_->setAlignment(Qt::AlignCenter);
    totals_ = new library::ListTotals(this);
    totals_->setObjectName(QStringLiteral("queueTotals"));
    totals_->setAlignment(Qt::AlignCenter);
    stopAfter_ = new IconButton(stopOutlinedIcon, 24, this);
    stopAfter_->setObjectName(QStringLiteral("queueStopAfter"));
    shuffle_ = new IconButton(shuffleIcon, 24, this);
    shuffle_->setObjectName(QStringLiteral("queueShuffle"));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 4);
    bar->addWidget(close_, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(title_);
    titles->addWidget(totals_);
    bar->addLayout(titles, 1);
    bar->addWidget(stopAfter_, 0, Qt::AlignVCenter);
    bar->addWidget(shuffle_, 0, Qt::AlignVCenter);

    empty_ = new QWidget(this);
    empty_->setObjectName(QStringLiteral("queueEmpty"));
    emptyIcon_ = new PlayerIcon(icons::queueMusicRounded, QColor(), 80, empty_);
    emptyTitle_ = new QLabel(empty_);
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyHint_ = new QLabel(empty_);
    emptyHint_->setAlignment(Qt::AlignCenter);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(emptyIcon_, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(16);
    emptyColumn->addWidget(emptyTitle_);
    emptyColumn->addSpacing(8);
    emptyColumn->addWidget(emptyHint_);
    emptyColumn->addStretch(1);
    list_ = new QueueList(this);
    body_ = new QStackedWidget(this);
    body_->addWidget(empty_);
    body_->addWidget(list_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(body_, 1);

    // The handlers look into inputs_ at the click, so a new snapshot needs no reconnecting. The
    // tests matter because a page without a container starts with empty functions, and calling an
    // empty std::function throws.
    connect(close_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.close) inputs_.close();
    });
    connect(stopAfter_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.toggleStopAfter) inputs_.toggleStopAfter();
    });
    connect(shuffle_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.toggleShuffle) inputs_.toggleShuffle();
    });
    connect(list_, &QueueList::entryClicked, this, [this](int entry) {
        if (inputs_.play) inputs_.play(entry);
    });

    if (container_) {
        // The first snapshot comes before the listeners, which compare against inputs_ to decide
        // whether anything changed.
        setInputs(fromContainer());
        follow();
    } else {
        refreshLook();
    }
}

QueuePage::~QueuePage() = default;

// Reads the whole state anew and builds matching callbacks. These capture the container or a
// guarded page pointer, not this, so a copy of the inputs holds no bare pointer to the page.
QueuePage::Inputs QueuePage::fromContainer() {
    ProviderContainer* c = container_;
    const playback::PlayerState& state = c->read(playback::playerProvider);
    Inputs inputs;
    inputs.queue = state.playlist();
    inputs.currentIndex = int(state.currentIndex());
    inputs.shuffle = state.isShuffleEnabled();
    inputs.stopAfter = c->read(playback::stopAfterCurrentProvider);
    // The queue as it is at the click, so an entry starts the queue the user sees now.
    inputs.play = [c](int entry) {
        startDetached(c->notifier(playback::playerProvider)
                          .setPlaylist(c->read(playback::playerProvider).playlist(), entry),
                      "starting the queue from an entry");
    };
    // The toggles change only the providers. The icon takes its new colour when the listener
    // brings the changed value back.
    inputs.toggleShuffle = [c] {
        startDetached(c->notifier(playback::playerProvider).toggleShuffle(), "shuffling the queue");
    };
    // Flips the value the provider holds at the click rather than the one in the snapshot.
    inputs.toggleStopAfter = [c] { c->notifier(playback::stopAfterCurrentProvider).update([](bool on) { return !on; }); };
    const QPointer<QueuePage> page(this);
    inputs.close = [page] {
        if (!page) return;
        // The stack is looked up at the click because the first snapshot is made in the
        // constructor, before openQueuePage has pushed the page. Popping only while this page is
        // on top keeps a second click from closing the page beneath it.
        if (NavigationStack* stack = NavigationStack::of(page); stack && stack->top() == page) stack->pop();
    };
    return inputs;
}

// The listeners capture this, so they must not outlive the page; their subscriptions are kept as
// members for that reason.
void QueuePage::follow() {
    // Position ticks leave the queue, its current entry and shuffle as they were: nothing to do.
    player_ = container_->listen(playback::playerProvider, [this](const playback::PlayerState& state) {
        // All three values must match to skip the update. A step from entry 3 to entry 4 in the
        // same queue differs in the index alone and still gets through. A further player value
        // shown on this page would have to be compared here too.
        if (state.playlist() == inputs_.queue && int(state.currentIndex()) == inputs_.currentIndex &&
            state.isShuffleEnabled() == inputs_.shuffle)
            return;
        setInputs(fromContainer());
    });
    stopAfterSetting_ = container_->listen(playback::stopAfterCurrentProvider, [this](bool on) {
        if (on == inputs_.stopAfter) return;
        setInputs(fromContainer());
    });
}

// Replaces data and callbacks together, so an owner feeding the page must pass the functions again
// each time or its buttons stop acting. The lines below read inputs_, as the parameter has been
// moved from. A currentIndex of -1, the default, stands for no current entry.
void QueuePage::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    totals_->setTracks(inputs_.queue);
    list_->setQueue(inputs_.queue, inputs_.currentIndex);
    body_->setCurrentWidget(inputs_.queue.isEmpty() ? empty_ : static_cast<QWidget*>(list_));
    refreshLook();
}

// Can be called repeatedly and reads nothing from the container, only the skin, the texts and the
// two toggle flags in inputs_. A toggle that is on takes the accent colour, otherwise the muted
// one.
void QueuePage::refreshLook() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& t = AppLocalizations::of(this);
    close_->setIconColor(skin.textPrimary);
    title_->setText(t.queue());
    styleLabel(title_, {skin.textPrimary, 22, 700, skin.titleFont});
    styleLabel(totals_, {skin.textSecondary, 11, 400, QStringLiteral("Montserrat")});
    stopAfter_->setIconColor(inputs_.stopAfter ? skin.accent : skin.textMuted);
    stopAfter_->setToolTip(t.stopAfterThisTrack());
    stopAfter_->setAccessibleName(t.stopAfterThisTrack());
    shuffle_->setIconColor(inputs_.shuffle ? skin.accent : skin.textMuted);
    emptyIcon_->setColour(fadedBy(skin.accent, 0.3));
    emptyTitle_->setText(t.queueEmpty());
    styleLabel(emptyTitle_, {skin.textSecondary, 20, 600, QString()});
    emptyHint_->setText(t.chooseTrackInLibrary());
    styleLabel(emptyHint_, {skin.textMuted, 14, 400, QString()});
    // The background is painted from the skin in paintEvent, so a new skin needs a repaint besides
    // the restyled children.
    update();
}

QString QueuePage::title() const { return title_->text(); }

// A plain child widget does not fill its own area, so without this the pages underneath would show
// through.
void QueuePage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), SkinScope::of(this).background);
}

// A new parent can bring another skin scope, which is why reparenting counts as a change of look.
// The event still goes on to QWidget, which has its own handling to do.
bool QueuePage::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange ||
        event->type() == SkinScope::changedEventType())
        refreshLook();
    return QWidget::event(event);
}

// The page is created only after both checks, so none is left without an owner when there is no
// stack to push it on.
void openQueuePage(QWidget* context, ProviderContainer* container) {
    NavigationStack* stack = NavigationStack::of(context);
    if (!stack || !container) return;
    stack->push(SlideRoute{new QueuePage(container), SlideDirection::bottom});
}

}  // namespace torvelina::player
