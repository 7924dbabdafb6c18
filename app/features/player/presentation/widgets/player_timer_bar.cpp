/*
 * Makes the short texts for the sleep timer and the volume schedule, and draws such a text with an
 * icon, centred as one group. The text functions return an empty string when there is nothing to
 * report, and setLook turns that into a hidden bar. sizeHint and paintEvent both measure with
 * textFont, so the room asked for matches what is drawn.
 */
#include "app/features/player/presentation/widgets/player_timer_bar.h"

#include "app/features/player/domain/player_header_rules.h"
#include "app/l10n/app_localizations.h"

#include <QFontMetrics>
#include <QPainter>

namespace torvelina::player {

namespace {
constexpr int kTimerBarGap = 6;
}

// What counts is that a remaining time is set, not how long it is.
QString sleepBarText(const playback::SleepTimerState& timer, const AppLocalizations& texts) {
    return timer.remaining ? texts.sleepShort(remainingTimeText(*timer.remaining, texts)) : QString();
}

QString scheduleBarText(const playback::VolumeScheduleState& schedule) {
    const int index = schedule.activeSlotIndex;
    // The index must be checked against the list before it is used: a negative one or one past the
    // end gives an empty text.
    if (!schedule.enabled || index < 0 || index >= schedule.slotList.size()) return {};
    const playback::VolumeSlot& slot = schedule.slotList[index];
    // The last percent sign has no digit after it, so arg leaves it in place: label "Day" and 70
    // give "Day 70%".
    return QStringLiteral("%1 %2%").arg(slot.label).arg(slot.volumePercent());
}

PlayerTimerBar::PlayerTimerBar(MaterialIcon icon, int iconSize, int textPixelSize, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), iconSize_(iconSize), textPixelSize_(textPixelSize) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hide();
}

QFont PlayerTimerBar::textFont() const {
    QFont font(QStringLiteral("Montserrat"));
    font.setPixelSize(textPixelSize_);
    font.setWeight(QFont::DemiBold);
    return font;
}

void PlayerTimerBar::setLook(const QString& text, const QColor& colour) {
    colour_ = colour;
    setText(text);
    setAccessibleName(text);
    setVisible(!text.isEmpty());
    updateGeometry();
    update();
}

QSize PlayerTimerBar::sizeHint() const {
    const QFontMetrics metrics(textFont());
    return {iconSize_ + kTimerBarGap + metrics.horizontalAdvance(text()),
            std::max(iconSize_, metrics.height()) + 8};
}

void PlayerTimerBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = textFont();
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(text());
    // In a bar 300 wide, a 16-pixel icon, the gap of 6 and a text of 78 make 100, so the icon
    // starts at 100 and the text at 122. A group wider than the bar gives a negative left and is
    // cut at both ends.
    const double left = (width() - (iconSize_ + kTimerBarGap + textWidth)) / 2.0;
    MaterialIcons::paint(p, icon_, QRectF(left, (height() - iconSize_) / 2.0, iconSize_, iconSize_), colour_);
    p.setFont(font);
    p.setPen(colour_);
    p.drawText(QRectF(left + iconSize_ + kTimerBarGap, 0, textWidth + 1, height()), Qt::AlignVCenter, text());
}

}  // namespace torvelina::player
