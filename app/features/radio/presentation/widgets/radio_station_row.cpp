/*
 * Builds a compact station row from child widgets and a badge pill that sizes and paints itself.
 * Data goes one way: setInputs stores the inputs and refresh writes them to all children, while
 * clicks leave through the two callbacks with the stored station. Colours, fonts and texts come
 * from the surrounding skin and language, so event() runs refresh again when either changes, and
 * also on a resize, because the name is cut to the row's width.
 */
#include "app/features/radio/presentation/widgets/radio_station_row.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/radio/presentation/widgets/station_logo_image.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/busy_spinner.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/labelled_button.h"
#include "app/shared/widgets/tabular_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace torvelina {

namespace {

// The equalizer glyph of the playing station.
class PlayingGlyph : public QWidget {
public:
    explicit PlayingGlyph(QWidget* parent) : QWidget(parent) { setFixedSize(18, 18); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        MaterialIcons::paint(p, icons::equalizerRounded, rect(), SkinScope::of(this).accent);
    }
};

}  // namespace

// Four tones have fixed colours and just the accent tone follows the skin. The return after the
// switch covers a value outside the enum.
QColor radioBadgeToneColour(radio::RadioBadgeTone tone, const QColor& accent) {
    switch (tone) {
        case radio::RadioBadgeTone::good:
            return QColor::fromRgba(0xFF36D17C);
        case radio::RadioBadgeTone::warn:
            return QColor::fromRgba(0xFFFFB300);
        case radio::RadioBadgeTone::bad:
            return QColor::fromRgba(0xFFE05B4B);
        case radio::RadioBadgeTone::neutral:
            return QColor::fromRgba(0xFF747984);
        case radio::RadioBadgeTone::accent:
            return accent;
    }
    return accent;
}

RadioBadgePill::RadioBadgePill(QWidget* parent) : QWidget(parent) {}

// Shared by sizeHint and paintEvent, so the label is measured in the font it is drawn with.
QFont RadioBadgePill::badgeFont() const {
    QFont font(SkinScope::of(this).bodyFont);
    font.setPointSizeF(9);
    font.setWeight(QFont::Black);
    return font;
}

void RadioBadgePill::setBadge(const radio::RadioBadgeText& badge) {
    badge_ = badge;
    setToolTip(badge.hint);
    // A new label can need another width, so the layout is told to ask for sizeHint again;
    // update() alone would repaint at the old size.
    updateGeometry();
    update();
}

QSize RadioBadgePill::sizeHint() const {
    const QFontMetrics metrics(badgeFont());
    // The text width is rounded up so the last glyph is not cut, then 12 pixels are added: 30.2
    // becomes 31 and the pill 43 wide.
    return {int(std::ceil(tabularTextWidth(badgeFont(), badge_.label))) + 12, metrics.height() + 4};
}

void RadioBadgePill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tone = radioBadgeToneColour(badge_.tone, SkinScope::of(this).accent);
    QPainterPath pill;
    // A 1-pixel pen is centred on its path, so the box is drawn in by half a pixel to keep the rim
    // inside the widget. At a height of 16 the box is 15 high and the radius 7.5, which makes the
    // ends half circles.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    QColor fill = tone;
    fill.setAlphaF(0.12);
    p.fillPath(pill, fill);
    QColor rim = tone;
    rim.setAlphaF(0.6);
    p.setPen(QPen(rim, 1));
    p.drawPath(pill);
    p.setFont(badgeFont());
    p.setPen(tone);
    paintTabularText(p, QRectF(rect()), badge_.label);
}

RadioStationRow::RadioStationRow(std::function<void(const radio::RadioStation&)> play,
                                 std::function<void(const radio::RadioStation&)> toggleFavorite,
                                 ProviderContainer* logos, QWidget* parent)
    : QWidget(parent), play_(std::move(play)), toggleFavorite_(std::move(toggleFavorite)) {
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 6, 5);
    row->setSpacing(8);
    logo_ = new radio::StationLogoImage(logos, {}, 36, this);
    row->addWidget(logo_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("radioStationName"));
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("radioStationSummary"));
    // The stretches above and below keep the texts centred vertically, also when the summary is
    // hidden and the name stands alone.
    texts->addStretch(1);
    texts->addWidget(name_);
    texts->addWidget(summary_);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    badge_ = new RadioBadgePill(this);
    badge_->setObjectName(QStringLiteral("radioStationBadge"));
    row->addWidget(badge_);
    spinner_ = new BusySpinner(16, Qt::white, this);
    spinner_->setObjectName(QStringLiteral("radioStationConnecting"));
    row->addWidget(spinner_);
    playing_ = new PlayingGlyph(this);
    playing_->setObjectName(QStringLiteral("radioStationPlaying"));
    row->addWidget(playing_);
    heart_ = new LabelledButton(this);
    heart_->setObjectName(QStringLiteral("radioStationHeart"));
    heart_->setFixedSize(28, 28);
    // The station is read at the click, not captured here, so the heart acts on whatever station
    // the row shows by then.
    connect(heart_, &QAbstractButton::clicked, this, [this] {
        if (toggleFavorite_) toggleFavorite_(inputs_.station);
    });
    row->addWidget(heart_);
    // Comes last because refresh touches every child made above.
    refresh();
}

void RadioStationRow::setInputs(const Inputs& inputs) {
    // Equal inputs skip the restyling of all children, so callers may pass the same state
    // repeatedly.
    if (inputs == inputs_) return;
    inputs_ = inputs;
    refresh();
}

QString RadioStationRow::summaryText() const { return summary_->text(); }

void RadioStationRow::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& texts = AppLocalizations::of(this);
    logo_->setStation(inputs_.station);
    setAccessibleName(inputs_.station.name);

    // Size, weight and family must match the style given to the label below, or the name would be
    // cut for a different font than the one shown.
    QFont nameFont(skin.bodyFont);
    nameFont.setPixelSize(13);
    nameFont.setWeight(inputs_.isCurrent ? QFont::Bold : QFont::Normal);

    // Leaves 150 pixels to the rest of the row but never goes below 40: a width of 360 gives 210,
    // while 160 would give 10 and is raised to 40.
    const int room = std::max(40, width() - 150);
    name_->setText(QFontMetrics(nameFont).elidedText(inputs_.station.name, Qt::ElideRight, room));
    styleLabel(name_, {inputs_.isCurrent ? skin.accent : skin.textPrimary, 13, inputs_.isCurrent ? 700 : 400,
                       skin.bodyFont});

    const QString summary = inputs_.station.technicalSummary();
    summary_->setText(summary);
    summary_->setVisible(!summary.isEmpty());
    styleLabel(summary_, {QColor::fromRgba(0xFF8A8F99), 10, 400, skin.bodyFont});

    // Without a badge the pill is just hidden and keeps its last text; setBadge runs again before
    // a later badge shows.
    badge_->setVisible(inputs_.badge.has_value());
    if (inputs_.badge) badge_->setBadge(*inputs_.badge);
    spinner_->setColour(skin.accent);
    spinner_->setVisible(inputs_.isConnecting);
    // Connecting wins over playing, so a current station that is still connecting shows the
    // spinner and not the glyph.
    playing_->setVisible(!inputs_.isConnecting && inputs_.isCurrent);

    heart_->setMaterialIcon(inputs_.isFavorite ? icons::favoriteRounded : icons::favoriteBorderRounded);
    LabelledButton::Look heartLook;
    heartLook.foreground = inputs_.isFavorite ? QColor::fromRgba(kHeartRed) : QColor::fromRgba(0xFF747984);
    heartLook.radius = 14;
    heartLook.fontPixelSize = 14;
    heart_->setLook(heartLook);
    heart_->setToolTip(inputs_.isFavorite ? texts.removeFromFavoritesShort() : texts.toFavorites());
    // The plain arrow matches mouseReleaseEvent, which ignores clicks while the station is
    // connecting.
    setCursor(inputs_.isConnecting ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void RadioStationRow::mouseReleaseEvent(QMouseEvent* event) {
    // Acts on release inside the row, so dragging out before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        !inputs_.isConnecting && play_)
        play_(inputs_.station);
    QWidget::mouseReleaseEvent(event);
}

bool RadioStationRow::event(QEvent* event) {
    // setInputs cannot cover these cases, as it returns early when the inputs are unchanged.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType() ||
        event->type() == QEvent::Resize)
        refresh();
    return QWidget::event(event);
}

void RadioStationRow::paintEvent(QPaintEvent*) {
    // Just the current station gets a tint, 10 percent of the accent. A parent paints before its
    // children, so it lies beneath the texts and marks.
    if (!inputs_.isCurrent) return;
    QPainter p(this);
    QColor tint = SkinScope::of(this).accent;
    tint.setAlphaF(0.10);
    p.fillRect(rect(), tint);
}

}  // namespace torvelina
