/*
 * Turns pointer positions on a narrow strip into picks from a letter list. Press and drag events
 * go to `selectAt`, which stores the pick in `active_`, moves the bubble and calls the callback
 * when the pick changes; `release` undoes the pick when the button goes up, the bar is hidden or
 * the list becomes too short. Picking works on all of `entries_`, while painting uses the thinned
 * set from `layout`, and `shownActiveLetter` maps the one to the other.
 */
#include "app/shared/widgets/alphabet_index_bar.h"

#include "app/core/skins/skin_scope.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

// The picked letter, large, in an accent disc.
class LetterBubble : public QWidget {
public:
    explicit LetterBubble(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("alphabetBubble"));
        // The bubble lies over the host's other children, so mouse events must pass through it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(AlphabetIndexBar::kBubbleSide, AlphabetIndexBar::kBubbleSide);
    }
    void setLetter(const QString& letter) {
        letter_ = letter;
        update();
    }
    QString letter() const { return letter_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(SkinScope::of(this).accent);
        p.drawEllipse(rect());
        QFont f = font();
        f.setPixelSize(34);
        f.setWeight(QFont::ExtraBold);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, letter_);
    }

private:
    QString letter_;
};

}  // namespace

AlphabetIndexBar::AlphabetIndexBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("alphabetIndexBar"));
    setFixedWidth(kWidth);
    setCursor(Qt::PointingHandCursor);
}

AlphabetIndexBar::~AlphabetIndexBar() {
    // The bubble is a child of the host, not of the bar, so it would outlive the bar. The pointer
    // is null if the host has already deleted it.
    if (bubble_) bubble_->deleteLater();
}

void AlphabetIndexBar::setEntries(QList<AlphabetIndexEntry> entries) {
    entries_ = std::move(entries);
    // A pick past the end of a list that shrank during the drag is dropped, never read.
    if (active_ && *active_ >= entries_.size()) release();
    // With fewer than two letters there is nothing to choose between. Hiding also ends a pick
    // through `hideEvent`.
    setVisible(entries_.size() >= 2);
    update();
}

QWidget* AlphabetIndexBar::bubble() const { return bubble_; }

std::optional<AlphabetIndexEntry> AlphabetIndexBar::shownActiveLetter() const {
    if (!active_ || *active_ >= entries_.size()) return std::nullopt;
    const int picked = entries_[*active_].index;
    std::optional<AlphabetIndexEntry> shown;
    for (const AlphabetIndexEntry& drawn : layout().letters) {
        // Keeps the last drawn letter at or before the pick: with drawn positions 0, 40 and 90, a
        // pick at 55 lights the letter at 40. This relies on entries in ascending list position.
        if (drawn.index <= picked) shown = drawn;
    }
    return shown;
}

void AlphabetIndexBar::paintEvent(QPaintEvent*) {
    if (entries_.size() < 2) return;
    const PlayerSkin& skin = SkinScope::of(this);
    const AlphabetBarLayout bar = layout();
    const auto lit = shownActiveLetter();
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double share = double(height()) / bar.letters.size();
    QColor dim = skin.textSecondary;
    dim.setAlphaF(0.9);
    for (int i = 0; i < bar.letters.size(); ++i) {
        const bool active = lit && *lit == bar.letters[i];
        QFont f = font();
        f.setPixelSize(int(std::lround(active ? bar.fontSize + 2 : bar.fontSize)));
        f.setWeight(active ? QFont::ExtraBold : QFont::Bold);
        p.setFont(f);
        p.setPen(active ? skin.accent : dim);
        p.drawText(QRectF(4, i * share, width() - 8, share), Qt::AlignCenter, bar.letters[i].letter);
    }
}

void AlphabetIndexBar::selectAt(double y) {
    if (entries_.isEmpty() || height() <= 0) return;
    const auto n = entries_.size();
    // Every entry gets an equal share of the height: with 26 entries on 520 pixels, y = 250 gives
    // 12.5 and so entry 12. The clamp covers y equal to the height, which would give 26, and drags
    // that leave the bar.
    const int picked = int(std::clamp<qsizetype>(qsizetype(std::floor(y / height() * double(n))), 0, n - 1));
    const double newY = std::clamp(y, 0.0, double(height()));
    // Within the same letter only the bubble follows the pointer; the callback is not called
    // again.
    if (active_ && *active_ == picked) {
        if (newY != dragY_) {
            dragY_ = newY;
            placeBubble();
        }
        return;
    }
    active_ = picked;
    dragY_ = newY;
    placeBubble();
    update();
    // Called last, so a callback that reads `activeIndex` sees the new pick.
    if (onSelect_) onSelect_(entries_[picked]);
}

void AlphabetIndexBar::release() {
    if (!active_) return;
    active_.reset();
    if (bubble_) bubble_->hide();
    update();
}

void AlphabetIndexBar::placeBubble() {
    QWidget* host = parentWidget();
    if (!host || !active_) return;
    // Created on the first pick and reused after that. This is the only place that sets `bubble_`,
    // which is what makes the cast below valid.
    if (!bubble_) bubble_ = new LetterBubble(host);
    auto* bubble = static_cast<LetterBubble*>(bubble_.data());
    bubble->setLetter(entries_[*active_].letter);
    // Centres the bubble on the pointer but keeps it within the bar's height: on a 400 pixel bar,
    // y = 20 gives -12 and becomes 0, and y = 390 gives 358 and becomes 336. The inner maximum
    // keeps the range valid when the bar is shorter than the bubble.
    const double top = std::clamp(dragY_ - kBubbleSide / 2.0, 0.0, std::max(double(height() - kBubbleSide), 0.0));
    const QPoint barOrigin = mapTo(host, QPoint(0, 0));
    bubble->move(barOrigin.x() - 12 - kBubbleSide, barOrigin.y() + int(top));
    bubble->show();
    bubble->raise();
}

void AlphabetIndexBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    selectAt(event->position().y());
}

void AlphabetIndexBar::mouseMoveEvent(QMouseEvent* event) {
    // A move event carries no button of its own, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton) selectAt(event->position().y());
}

void AlphabetIndexBar::mouseReleaseEvent(QMouseEvent*) { release(); }

void AlphabetIndexBar::hideEvent(QHideEvent* event) {
    // As a sibling of the bar, the bubble would otherwise stay on screen without it.
    release();
    QWidget::hideEvent(event);
}

}  // namespace torvelina
