/*
 * Builds a column of action entries once, in the constructor, from the Setup it is given. The
 * sheet keeps that Setup for its lifetime, because the click handlers read the callbacks from it.
 * Entries are found again by object name, which carries the playlist's id, and the query methods
 * read their state from the entry widgets. The sheet neither changes a playlist nor closes itself;
 * a click ends in the opener's callback.
 */
#include "app/features/player/presentation/widgets/track_actions_sheet.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/player/presentation/widgets/player_icon.h"
#include "app/features/player/presentation/widgets/player_icons.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/elided_label.h"
#include "app/shared/widgets/label_style.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace torvelina::player {

namespace {

constexpr QRgb kAlreadyAddedGreen = 0xFF4CAF50;

// One entry: icon, title, subtitle and an optional chevron; clickable only with an action.
class ActionEntry : public QAbstractButton {
public:
    // Lays out child widgets inside a button, so QAbstractButton supplies the click signal while
    // the icons and labels draw themselves. The texts take the stretch, which pushes a chevron to
    // the right edge.
    ActionEntry(MaterialIcon icon, QColor iconColour, const QString& title, const QString& subtitle,
                QColor subtitleColour, bool chevron, const PlayerSkin& skin, QWidget* parent)
        : QAbstractButton(parent) {
        setMinimumHeight(56);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 6, 8, 6);
        row->setSpacing(16);
        row->addWidget(new PlayerIcon(icon, iconColour, 24, this));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* titleLabel = new ElidedLabel(this);
        titleLabel->setText(title);
        styleLabel(titleLabel, {skin.textPrimary, 15, 500, skin.bodyFont});
        auto* subtitleLabel = new ElidedLabel(this);
        subtitleLabel->setObjectName(QStringLiteral("trackActionSubtitle"));
        subtitleLabel->setText(subtitle);
        styleLabel(subtitleLabel, {subtitleColour, 12, 400, skin.bodyFont});
        texts->addWidget(titleLabel);
        texts->addWidget(subtitleLabel);
        row->addLayout(texts, 1);
        if (chevron) row->addWidget(new PlayerIcon(icons::chevronRightRounded, skin.textMuted, 20, this));
        subtitle_ = subtitleLabel;
    }
    QString subtitle() const { return subtitle_->text(); }

protected:
    void paintEvent(QPaintEvent*) override {
        // paintEvent() is pure virtual in QAbstractButton, so it must be defined even though the
        // children draw the content. It adds just the hover tint, which a disabled entry never
        // shows.
        if (!isEnabled() || !underMouse()) return;
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 255, 14));
    }
    // The tint depends on underMouse(), so entering and leaving each have to ask for a repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    QLabel* subtitle_;
};

}  // namespace

TrackActionsSheet::TrackActionsSheet(Setup setup, const PlayerSkin& skin, const AppLocalizations& t, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)) {
    setObjectName(QStringLiteral("trackActionsSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(8);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    heading->addWidget(new PlayerIcon(icons::addRounded, skin.accent, 24, this));
    auto* title = new QLabel(t.add(), this);
    styleLabel(title, {skin.textPrimary, 18, 600, skin.bodyFont});
    heading->addWidget(title, 1);
    column->addLayout(heading);

    if (setup_.offerAlarm) {
        auto* entry = new ActionEntry(alarmAddIcon, skin.accent, t.setAsAlarm(), setup_.track.title, skin.textMuted,
                                      true, skin, this);
        entry->setObjectName(QStringLiteral("track-set-as-alarm-action"));
        connect(entry, &QAbstractButton::clicked, this, [this] {
            // The callback is looked up at the click, through setup_, and may be empty; the entry
            // then does nothing.
            if (setup_.onSetAsAlarm) setup_.onSetAsAlarm();
        });
        column->addWidget(entry);
        auto* divider = new QWidget(this);
        divider->setFixedHeight(1);
        QColor line = skin.textMuted;
        line.setAlphaF(0.22);
        // The style sheet needs the form with alpha first, #AARRGGBB; 0.22 becomes an alpha of
        // 0x38.
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(line.name(QColor::HexArgb)));
        column->addWidget(divider);
        alarm_ = entry;
    }

    auto* section = new QLabel(t.playlistsTitle(), this);
    styleLabel(section, {skin.textMuted, 11, 700, skin.bodyFont});
    column->addWidget(section);

    if (setup_.playlists.isEmpty()) {
        auto* empty = new QLabel(t.noPlaylistsYet(), this);
        empty->setObjectName(QStringLiteral("trackActionsEmpty"));
        empty->setWordWrap(true);
        styleLabel(empty, {skin.textSecondary, 14, 400, skin.bodyFont});
        column->addWidget(empty);
        // Stays null when there are playlists, which emptyText() relies on.
        empty_ = empty;
    }
    const QColor green = QColor::fromRgba(kAlreadyAddedGreen);
    for (const playback::Playlist& playlist : setup_.playlists) {
        // Matched by track id, so another track with the same title does not mark the playlist.
        const bool holds = playlist.trackIds.contains(setup_.track.id);
        auto* entry = holds ? new ActionEntry(icons::checkRounded, green, playlist.name, t.alreadyAdded(), green,
                                              false, skin, this)
                            : new ActionEntry(playlistPlayIcon, skin.textMuted, playlist.name,
                                              t.tracksCount(playlist.trackIds.size()), skin.textMuted, false,
                                              skin, this);
        // playlistEntry() searches for exactly this prefix and id; change both together.
        entry->setObjectName(QStringLiteral("trackActionsPlaylist_") + playlist.id);
        // playlistEntryActive() reads this property rather than the enabled state, so it has to
        // agree with the branch below.
        entry->setProperty("active", !holds);
        if (holds) {
            entry->setEnabled(false);
        } else {
            // The playlist is captured by value: the loop's reference is gone by the time of a
            // click, and the callback gets the playlist as it was when the sheet was built.
            connect(entry, &QAbstractButton::clicked, this, [this, playlist] {
                if (setup_.onAddTo) setup_.onAddTo(playlist);
            });
        }
        column->addWidget(entry);
    }
    // Takes up spare height, so the entries stay together at the top.
    column->addStretch(1);
}

QWidget* TrackActionsSheet::playlistEntry(const QString& id) const {
    return findChild<QWidget*>(QStringLiteral("trackActionsPlaylist_") + id);
}

bool TrackActionsSheet::playlistEntryActive(const QString& id) const {
    const QWidget* entry = playlistEntry(id);
    return entry && entry->property("active").toBool();
}

QString TrackActionsSheet::playlistSubtitle(const QString& id) const {
    // ActionEntry has no Q_OBJECT macro, so qobject_cast can't be used on it. An unknown id gives
    // a null pointer, which the cast passes through as null.
    const auto* entry = dynamic_cast<const ActionEntry*>(playlistEntry(id));
    return entry ? entry->subtitle() : QString();
}

QString TrackActionsSheet::emptyText() const {
    const auto* label = qobject_cast<QLabel*>(empty_);
    return label ? label->text() : QString();
}

}  // namespace torvelina::player
