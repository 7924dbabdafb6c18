/*
 * Builds the header row once and fills it from the values the page hands over. The constructor
 * creates the widgets, lays them out and connects the buttons; text, fonts and colours arrive with
 * setInputs, so that must run before the header shows a caption. Button clicks look up their
 * callback in inputs_ when they happen and skip an empty one.
 */
#include "app/features/player/presentation/widgets/player_header.h"

#include "app/core/skins/player_skin.h"
#include "app/features/player/presentation/widgets/player_icons.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/label_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace torvelina::player {

namespace {

// Scales the opacity the colour already has: an opaque colour ends at 0.7, one at 0.5 ends at
// 0.35.
QColor headerFaded(QColor colour) {
    colour.setAlphaF(colour.alphaF() * 0.7);
    return colour;
}

}  // namespace

PlayerHeader::PlayerHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("playerHeader"));
    back_ = new IconButton(icons::expandMoreRounded, 28, this);
    back_->setObjectName(QStringLiteral("playerHeaderBack"));
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("playerHeaderCaption"));
    caption_->setAlignment(Qt::AlignCenter);
    subtitle_ = new QLabel(QStringLiteral("HI-FI MUSIC PLAYER"), this);
    subtitle_->setAlignment(Qt::AlignCenter);
    queue_ = new IconButton(icons::queueMusicRounded, 22, this);
    queue_->setObjectName(QStringLiteral("playerHeaderQueue"));
    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("playerQueuePosition"));
    position_->setAlignment(Qt::AlignCenter);
    menu_ = new IconButton(moreVertIcon, 22, this);
    menu_->setObjectName(QStringLiteral("playerHeaderMenu"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 0);
    row->setSpacing(4);
    row->addWidget(back_, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(caption_);
    titles->addWidget(subtitle_);
    // The titles take the stretch, so they get the spare width and the buttons keep to the two
    // edges.
    row->addLayout(titles, 1);
    auto* queueColumn = new QVBoxLayout;
    queueColumn->setSpacing(0);
    queueColumn->addWidget(queue_, 0, Qt::AlignHCenter);
    queueColumn->addWidget(position_, 0, Qt::AlignHCenter);
    row->addLayout(queueColumn);
    row->addWidget(menu_, 0, Qt::AlignVCenter);

    connect(back_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.onBack) inputs_.onBack();
    });
    connect(queue_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.onQueue) inputs_.onQueue();
    });
    connect(menu_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.onMenu) inputs_.onMenu();
    });
}

// Restyles with the given skin on each call. The header listens for no skin event itself, so its
// owner must call this again after a skin change.
void PlayerHeader::setInputs(Inputs inputs, const PlayerSkin& skin) {
    inputs_ = std::move(inputs);
    back_->setIconColor(skin.textSecondary);
    back_->setToolTip(QString());
    styleLabel(caption_, {skin.accent, 18, 700, skin.titleFont, 1.5});
    caption_->setText(inputs_.caption);
    styleLabel(subtitle_, {skin.textPrimary, 11, 700, QStringLiteral("Montserrat"), 1.5});
    queue_->setIconColor(headerFaded(skin.textSecondary));
    menu_->setIconColor(headerFaded(skin.textSecondary));
    styleLabel(position_, {headerFaded(skin.textSecondary), 9, 400, QStringLiteral("Montserrat"), 0.3});
    position_->setText(inputs_.queuePosition);
    // A hidden label takes no room in the layout, so without a position the queue button stands
    // alone in its column.
    position_->setVisible(!inputs_.queuePosition.isEmpty());
}

QString PlayerHeader::caption() const { return caption_->text(); }

// isHidden tells whether the label itself was hidden. isVisible would also be false while the
// header is not on screen yet, and the text would then read as empty.
QString PlayerHeader::queuePositionText() const { return position_->isHidden() ? QString() : position_->text(); }

}  // namespace torvelina::player
