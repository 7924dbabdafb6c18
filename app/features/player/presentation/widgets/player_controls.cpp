/*
 * Lays out five transport buttons in a row and keeps their look in step with one stored Inputs
 * value. The play button and the two toggles are connected once, in the constructor, while the two
 * gear buttons are handed an action again on each refresh. Either way a press looks up its
 * callback in inputs_ at that moment and does nothing if it is empty. setInputs stores the new
 * values and calls refresh, which also runs when the language or the skin changes.
 */
#include "app/features/player/presentation/widgets/player_controls.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/player/presentation/widgets/animated_play_button.h"
#include "app/features/player/presentation/widgets/gear_widget.h"
#include "app/features/player/presentation/widgets/player_icons.h"
#include "app/features/player/presentation/widgets/small_toggle.h"
#include "app/l10n/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>

namespace torvelina::player {

PlayerControls::PlayerControls(QWidget* burstHost, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("playerControls"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    loop_ = new SmallToggle(this);
    loop_->setObjectName(QStringLiteral("playerLoop"));
    previous_ = new GearWidget(torvelina::icons::skipPreviousRounded, /*clockwise=*/false, this);
    previous_->setObjectName(QStringLiteral("playerPrevious"));
    play_ = new AnimatedPlayButton(burstHost, this);
    next_ = new GearWidget(torvelina::icons::skipNextRounded, /*clockwise=*/true, this);
    next_->setObjectName(QStringLiteral("playerNext"));
    shuffle_ = new SmallToggle(this);
    shuffle_->setObjectName(QStringLiteral("playerShuffle"));
    row->addStretch(1);
    row->addWidget(loop_, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(previous_, 0, Qt::AlignVCenter);
    row->addSpacing(16);
    row->addWidget(play_, 0, Qt::AlignVCenter);
    row->addSpacing(16);
    row->addWidget(next_, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(shuffle_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // The actions are read when pressed: the latest inputs decide.
    connect(loop_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.onToggleLoop) inputs_.onToggleLoop();
    });
    connect(shuffle_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.onToggleShuffle) inputs_.onToggleShuffle();
    });
    connect(play_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.onPlayPause) inputs_.onPlayPause();
    });
    // Gives the buttons icons, colours and names before the owner's first setInputs. The default
    // Inputs have hasPrevious and hasNext false, so both gears start dim and without an action.
    refresh();
}

// Replaces the whole set: a flag or callback the caller leaves out falls back to its default. With
// hasNext true but no onNext, the next button looks usable and its press does nothing.
void PlayerControls::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    // Only given inputs count as a play state: the defaults at construction are no change to
    // burst on.
    play_->setPlaying(inputs_.isPlaying);
    refresh();
}

void PlayerControls::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& t = AppLocalizations::of(this);
    const QColor dim = skin.textMuted;
    // The mode picks the icon and the flag is passed on separately, so mode one with isLoopEnabled
    // false still gets repeatOneIcon.
    loop_->setLook(inputs_.loopMode == playback::PlayerLoopMode::one ? repeatOneIcon : repeatIcon,
                   inputs_.isLoopEnabled, skin.accent, dim);
    loop_->setToolTip(t.repeat());
    loop_->setAccessibleName(t.repeat());
    shuffle_->setLook(shuffleIcon, inputs_.isShuffleEnabled, skin.accent, dim);
    shuffle_->setToolTip(t.shuffleModeTitle());
    shuffle_->setAccessibleName(t.shuffleModeTitle());

    // One flag decides both colour and action: with hasNext false the next button turns dim and
    // gets an empty function, which also drops the action of an earlier refresh.
    const auto gear = [&](GearWidget* button, bool usable, std::function<void()> action,
                          const QString& name) {
        button->setRing(inputs_.ring);
        button->setColor(usable ? skin.accent : dim);
        // Without an action the ring still turns on a press.
        button->setAction(usable ? std::move(action) : std::function<void()>());
        button->setToolTip(name);
        button->setAccessibleName(name);
    };
    gear(
        previous_, inputs_.hasPrevious,
        [this] {
            if (inputs_.onPrevious) inputs_.onPrevious();
        },
        t.previousTrack());
    gear(
        next_, inputs_.hasNext,
        [this] {
            if (inputs_.onNext) inputs_.onNext();
        },
        t.nextTrack());

    play_->setColors(skin.accent, skin.background, skin.glowColor(0.5));
    // The name tells what a press will do, not the present state: while playing it reads as pause.
    play_->setToolTip(inputs_.isPlaying ? t.pause() : t.play());
    play_->setAccessibleName(play_->toolTip());
}

bool PlayerControls::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refresh();
    return QWidget::event(event);
}

}  // namespace torvelina::player
