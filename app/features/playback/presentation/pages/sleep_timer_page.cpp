/*
 * Builds the page's widgets once, in the constructor, and leaves texts, colours, fonts and
 * visibility of the two cards to refresh(). A click on a preset or on cancel only calls the sleep
 * timer notifier. The new state comes back through the watch to follow(), which stores it in
 * state_ and calls refresh(). Language, parent and skin changes reach refresh() through event()
 * and reuse the stored state. The watch has to start after the widgets exist, because refresh()
 * uses them without a null check.
 */
#include "app/features/playback/presentation/pages/sleep_timer_page.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/features/playback/domain/sleep_timer_presets.h"
#include "app/features/playback/presentation/providers/playback_timer_providers.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/labelled_button.h"
#include "app/shared/widgets/utility_card.h"
#include "app/shared/widgets/utility_surface.h"
#include "app/shared/widgets/wrap_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace torvelina {

namespace {

// One size for all presets, so buttons with labels of different length still line up in the
// wrapping row.
constexpr int kPresetWidth = 126;
constexpr int kPresetHeight = 42;

// The round badge of the status card; its icon tells whether a timer runs.
class SleepTimerBadge : public QWidget {
public:
    explicit SleepTimerBadge(QWidget* parent) : QWidget(parent) { setFixedSize(74, 74); }
    void setRunning(bool running) {
        // refresh() calls this for each new timer state, also while the countdown merely goes on,
        // so the badge is repainted only when it changes between running and off.
        if (running == running_) return;
        running_ = running;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor cyan = QColor::fromRgba(SleepTimerPage::kTimerCyan);
        QColor fill = running_ ? cyan : QColor(0x2A, 0x2A, 0x30);
        // While a timer runs the cyan fill is kept at 14 percent, so that the rim and the icon,
        // drawn in the same cyan, stand out against it.
        fill.setAlphaF(running_ ? 0.14 : 0.9);
        QColor rim = running_ ? cyan : QColor(0x44, 0x44, 0x4C);
        rim.setAlphaF(running_ ? 0.6 : 1.0);
        // The pen is centred on the outline, so a 1.2 px rim reaches 0.6 px outwards; the inset of
        // 1 px keeps it from being cut off at the widget's edge. The 74 px badge thus holds a 72
        // px disc, and 20 px less on each side leaves 32 px for the icon.
        const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setBrush(fill);
        p.setPen(QPen(rim, 1.2));
        p.drawEllipse(disc);
        MaterialIcons::paint(p, running_ ? icons::hourglassBottomRounded : icons::nightsStayOutlined,
                             disc.adjusted(20, 20, -20, -20),
                             running_ ? cyan : QColor::fromRgba(TorvelinaColors::secondaryText));
    }

private:
    bool running_ = false;
};

}  // namespace

// The container may be null: the buttons then do nothing and the page shows the state without a
// timer.
SleepTimerPage::SleepTimerPage(ProviderContainer* container, QWidget* parent)
    : QWidget(parent), container_(container) {
    auto* body = new QWidget;
    auto* cards = new QVBoxLayout(body);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);

    statusCard_ = new UtilityCard(body);
    statusCard_->setObjectName(QStringLiteral("sleepTimerStatusCard"));
    statusCard_->setAccent(QColor::fromRgba(kTimerCyan));
    auto* status = new QHBoxLayout(statusCard_);
    status->setSpacing(18);
    badge_ = new SleepTimerBadge(statusCard_);
    status->addWidget(badge_, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    caption_ = new QLabel(statusCard_);
    caption_->setObjectName(QStringLiteral("sleepTimerCaption"));
    countdown_ = new QLabel(statusCard_);
    countdown_->setObjectName(QStringLiteral("sleepTimerCountdown"));
    countdown_->setWordWrap(true);
    hint_ = new QLabel(statusCard_);
    hint_->setObjectName(QStringLiteral("sleepTimerHint"));
    hint_->setWordWrap(true);
    lines->addWidget(caption_);
    lines->addWidget(countdown_);
    lines->addWidget(hint_);
    status->addLayout(lines, 1);
    cancel_ = new LabelledButton(statusCard_);
    cancel_->setObjectName(QStringLiteral("sleepTimerCancel"));
    cancel_->setMaterialIcon(icons::closeRounded);
    cancel_->setFixedHeight(36);
    status->addWidget(cancel_, 0, Qt::AlignVCenter);
    // The handler changes no widget itself. The card switches to its off look when the notifier's
    // new state arrives in follow(), so page and timer cannot disagree after a click.
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        if (container_) container_->notifier(playback::sleepTimerProvider).cancelTimer();
    });
    cards->addWidget(statusCard_);

    auto* presetsCard = new UtilityCard(body);
    presetsCard->setObjectName(QStringLiteral("sleepTimerPresetsCard"));
    auto* presetColumn = new QVBoxLayout(presetsCard);
    presetColumn->setSpacing(14);
    presetsCaption_ = new QLabel(presetsCard);
    presetsCaption_->setObjectName(QStringLiteral("sleepTimerPresetsCaption"));
    presetColumn->addWidget(presetsCaption_);
    auto* wrap = new WrapRow(10, presetsCard);
    // Buttons are appended in the order of kSleepTimerPresetMinutes, and refresh() relies on it to
    // find the label for each by index. The minutes are captured by value, since the loop variable
    // is gone when a click comes. They also go into the object name: 30 minutes would give
    // sleepTimerPreset_30.
    for (int minutes : kSleepTimerPresetMinutes) {
        auto* preset = new LabelledButton;
        preset->setObjectName(QStringLiteral("sleepTimerPreset_%1").arg(minutes));
        preset->setFixedSize(kPresetWidth, kPresetHeight);
        connect(preset, &QAbstractButton::clicked, this, [this, minutes] {
            if (container_) container_->notifier(playback::sleepTimerProvider).setTimer(minutes);
        });
        wrap->addItem(preset);
        presets_.append(preset);
    }
    presetColumn->addWidget(wrap);
    cards->addWidget(presetsCard);

    surface_ = new UtilitySurface(
        icons::bedtimeOutlined, [](const AppLocalizations& t) { return t.sleepTimerTitle(); },
        [](const AppLocalizations& t) { return t.sleepTimerSubtitle(); }, body, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface_);

    // Stays last in the constructor, because follow() leads to refresh(), which needs the cards,
    // the labels and the preset list. Without a container no state ever arrives, so refresh() is
    // called directly to give the widgets their texts and looks from the default state_.
    if (container_) {
        timer_ = container_->watch(playback::sleepTimerProvider,
                                   [this](const playback::SleepTimerState& state) { follow(state); });
    } else {
        refresh();
    }
}

void SleepTimerPage::follow(const playback::SleepTimerState& state) {
    // The copy is kept because a language, parent or skin change calls refresh() without bringing
    // a timer state along.
    state_ = state;
    refresh();
}

// Works out the whole look anew from state_, the current texts and the current skin, and keeps
// nothing from the call before. It can therefore run at any time after construction and as often
// as needed.
void SleepTimerPage::refresh() {
    const AppLocalizations& texts = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    // A timer counts as running exactly when remaining holds a value, which is also what makes the
    // dereference for the countdown text valid.
    const bool running = state_.remaining.has_value();
    const QColor cyan = QColor::fromRgba(kTimerCyan);
    const QColor grey = QColor::fromRgba(TorvelinaColors::hint);

    statusCard_->setActive(running);
    // The header knows the badge only as a QWidget, because its class is local to this file. The
    // cast holds as long as the constructor puts a SleepTimerBadge there.
    static_cast<SleepTimerBadge*>(badge_)->setRunning(running);

    const LabelStyle caption{running ? cyan : grey, 12, 700, skin.bodyFont, 1.4};
    styleLabel(caption_, caption);
    caption_->setText(running ? texts.sleepTimerRunning() : texts.sleepTimerOff());
    // The countdown is short and gets 40 px; the text shown without a timer shares the label at 20
    // px.
    styleLabel(countdown_, {Qt::white, running ? 40.0 : 20.0, 700, skin.titleFont});
    countdown_->setText(running ? formatSleepTimerRemaining(*state_.remaining) : texts.sleepTimerUnlimited());
    styleLabel(hint_, {QColor::fromRgba(TorvelinaColors::secondaryText), 12, 400, skin.bodyFont});
    hint_->setText(texts.sleepTimerPauseHint());
    hint_->setVisible(running);

    cancel_->setText(texts.sleepTimerCancel());
    LabelledButton::Look cancelLook;
    cancelLook.rim = cyan;
    cancelLook.foreground = cyan;
    cancelLook.radius = 10;
    cancel_->setLook(cancelLook);
    cancel_->setVisible(running);

    styleLabel(presetsCaption_,
               {QColor::fromRgba(TorvelinaColors::secondaryText), 12, 700, skin.bodyFont, 1.4});
    presetsCaption_->setText(texts.chooseTime());
    LabelledButton::Look presetLook;
    presetLook.fill = QColor(0x22, 0x22, 0x28);
    presetLook.rim = QColor(0x3A, 0x3A, 0x42);
    presetLook.foreground = Qt::white;
    presetLook.radius = 12;
    presetLook.fontPixelSize = 13;
    // The list has one button per entry of kSleepTimerPresetMinutes, so the index is in range for
    // both, and button 0 gets the label of entry 0. Adding a button from elsewhere would break
    // this pairing.
    for (qsizetype i = 0; i < presets_.size(); ++i) {
        presets_[i]->setText(sleepTimerPresetLabel(texts, kSleepTimerPresetMinutes[std::size_t(i)]));
        presets_[i]->setLook(presetLook);
    }
}

bool SleepTimerPage::event(QEvent* event) {
    // Texts and skin are looked up from this widget, so a new parent can change what the lookup
    // finds, just as a new language or skin does.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange ||
        event->type() == SkinScope::changedEventType())
        refresh();
    // The event is passed on even after a refresh, so that QWidget still does its own handling of
    // it.
    return QWidget::event(event);
}

}  // namespace torvelina
