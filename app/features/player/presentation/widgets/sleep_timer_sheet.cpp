/*
 * Lays out the sheet once, in its constructor, from the setup it is given: a title row, a
 * description and a wrapping row of duration tiles. Whether a remaining time is set decides both
 * the description and whether a turn-off button exists. Clicks are only passed to the setup's
 * callbacks; the sheet neither closes itself nor changes its texts afterwards.
 */
#include "app/features/player/presentation/widgets/sleep_timer_sheet.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/player/domain/player_header_rules.h"
#include "app/features/player/presentation/widgets/player_icon.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/labelled_button.h"
#include "app/shared/widgets/wrap_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace torvelina::player {

namespace {

constexpr QRgb kSleepTurnOffRed = 0xFFD32F2F;

// Three durations have wordings of their own, and the rest are given in minutes: 60 takes the
// one-hour text, while 15 goes through minutesShort.
QString sleepChoiceLabel(std::int64_t minutes, const AppLocalizations& t) {
    if (minutes == 60) return t.oneHour();
    if (minutes == 90) return t.oneAndHalfHours();
    if (minutes == 120) return t.twoHours();
    return t.minutesShort(minutes);
}

}  // namespace

SleepTimerSheet::SleepTimerSheet(Setup setup, const PlayerSkin& skin, const AppLocalizations& t, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)) {
    setObjectName(QStringLiteral("sleepTimerSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(new PlayerIcon(icons::bedtimeOutlined, skin.accent, 24, this));
    auto* title = new QLabel(t.sleepTimer(), this);
    styleLabel(title, {skin.accent, 20, 700, skin.titleFont});
    titleRow->addWidget(title, 1);
    // Tests that a value is present, not its size, so a remaining time of zero still counts as a
    // running timer.
    if (setup_.remaining) {
        turnOff_ = new LabelledButton(this);
        turnOff_->setObjectName(QStringLiteral("sleepTimerTurnOff"));
        turnOff_->setText(t.turnOff());
        turnOff_->setLook({.fill = QColor(), .rim = QColor(), .foreground = QColor::fromRgba(kSleepTurnOffRed),
                           .fontPixelSize = 14});
        connect(turnOff_, &QAbstractButton::clicked, this, [this] {
            // Either callback may be left empty in the setup; calling an empty std::function would
            // throw.
            if (setup_.onTurnOff) setup_.onTurnOff();
        });
        titleRow->addWidget(turnOff_);
    }
    column->addLayout(titleRow);

    description_ = new QLabel(setup_.remaining ? t.playbackStopsIn(remainingTimeText(*setup_.remaining, t))
                                               : t.sleepTimerDescription(),
                              this);
    description_->setObjectName(QStringLiteral("sleepTimerDescription"));
    description_->setWordWrap(true);
    styleLabel(description_, {skin.textSecondary, 14, 400, QStringLiteral("Montserrat")});
    column->addWidget(description_);

    auto* tiles = new WrapRow(12, this);
    QColor rim = skin.accent;
    // Sets the alpha outright on a copy, so the tiles' text keeps the accent as the skin gives it.
    rim.setAlphaF(0.5);
    for (const std::int64_t minutes : kSleepTimerChoices) {
        auto* tile = new LabelledButton(tiles);
        // option() finds tiles by this name, so the pattern must stay the same in both places. For
        // 90 minutes it reads sleepTimerOption90.
        tile->setObjectName(QStringLiteral("sleepTimerOption%1").arg(minutes));
        tile->setText(sleepChoiceLabel(minutes, t));
        tile->setLook({.fill = skin.surface, .rim = rim, .foreground = skin.accent, .radius = 12,
                       .fontPixelSize = 15, .bold = false});
        // One fixed size for all tiles keeps the grid even, whatever the length of a translated
        // label.
        tile->setFixedSize(100, 48);
        // minutes is captured by value, as the loop variable is gone by the time a tile is
        // clicked.
        connect(tile, &QAbstractButton::clicked, this, [this, minutes] {
            if (setup_.onChoose) setup_.onChoose(minutes);
        });
        tiles->addItem(tile);
        options_ << tile;
    }
    column->addWidget(tiles);
}

QString SleepTimerSheet::description() const { return description_->text(); }

// Compares object names and returns null for a duration that has no tile. The tile stays owned by
// the sheet's widget tree.
LabelledButton* SleepTimerSheet::option(std::int64_t minutes) const {
    for (LabelledButton* tile : options_) {
        if (tile->objectName() == QStringLiteral("sleepTimerOption%1").arg(minutes)) return tile;
    }
    return nullptr;
}

}  // namespace torvelina::player
