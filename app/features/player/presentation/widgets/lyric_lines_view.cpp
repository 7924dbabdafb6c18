/*
 * Shows timed lyrics as rows of fixed height in a scroll area and animates two things
 * independently: the look of rows and the scroll position. setCurrent records an easing for each
 * row whose look changes, a ticker repaints those rows until their time is up, and lookNow mixes
 * the look that paintRow draws. scrollTo lets a property animation move the scroll bar, which
 * repaints through scrollContentsBy. The line breaks cached in broken_ depend on the lines and the
 * width, so a change of either clears them.
 */
#include "app/features/player/presentation/widgets/lyric_lines_view.h"

#include "app/core/skins/skin_scope.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace torvelina::player {

namespace {

// About 60 repaints a second while rows are easing.
constexpr int kLyricTickMs = 16;

// At most two lines of `text` in `width`, the second cut with an ellipsis when more follows.
QStringList lyricTwoLines(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width has to be set before the line's start and length are read, because this is
        // what breaks the text.
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // The second line takes all the remaining text instead of the part the layout would
            // fit, so that elidedText can tell whether something is cut off.
            const QString rest = text.mid(line.textStart());
            const QFontMetrics metrics(font);
            lines << (metrics.horizontalAdvance(rest) > width ? metrics.elidedText(rest, Qt::ElideRight, width) : rest);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

double lyricBlend(double from, double to, double t) { return from + (to - from) * t; }

}  // namespace

LyricLinesView::LyricLinesView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("lyricsTimedList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));
    verticalScrollBar()->setSingleStep(kLyricRowHeight / 2);
    ticker_.setInterval(kLyricTickMs);
    connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
    // Animating the bar's own value keeps the bar, offset() and the painted rows in step.
    glide_.setTargetObject(verticalScrollBar());
    glide_.setPropertyName("value");
    glide_.setDuration(kScrollMs);
    glide_.setEasingCurve(QEasingCurve::OutCubic);
}

void LyricLinesView::setLines(std::vector<library::LyricLine> lines) {
    lines_ = std::move(lines);
    // Easings and cached breaks are stored by row number and would otherwise be applied to the new
    // text. The current row is kept as it is.
    easing_.clear();
    broken_.clear();
    refreshRange();
    viewport()->update();
}

void LyricLinesView::setCurrent(int current) {
    if (current == current_) return;
    const int old = current_;
    // Only rows within two of the old or the new current line change their look.
    const int from = std::max(0, std::min(old, current) - 2);
    // Going from row 3 to row 4 covers rows 1 to 6. With an empty list this is -1 and the loop
    // does not run.
    const int to = std::min(int(lines_.size()) - 1, std::max(old, current) + 2);
    std::vector<std::pair<int, LyricRowLook>> before;
    // Looks are read before current_ changes, because lookNow derives a row that is not easing
    // from current_. Read afterwards, such rows would already show their target and jump.
    for (int row = from; row <= to; ++row) before.emplace_back(row, lookNow(row));
    current_ = current;
    for (const auto& [row, look] : before) {
        const int changing = row;  // a lambda cannot capture a structured binding everywhere yet
        const LyricRowLook target = lyricRowLook(row, current_);
        auto running = std::find_if(easing_.begin(), easing_.end(), [changing](const Easing& e) { return e.row == changing; });
        // A row that is still easing is handled even if it looks right at this instant, as it
        // would otherwise go on towards its old target.
        if (look == target && running == easing_.end()) continue;
        // Keeps one easing per row. The new one starts from the look captured above, so an
        // interrupted change continues without a jump.
        if (running != easing_.end()) easing_.erase(running);
        Easing easing{row, look, target, {}};
        easing.clock.start();
        easing_.push_back(easing);
        viewport()->update(rowRect(row));
    }
    // Starting an active QTimer again would restart its interval, so a running ticker is left
    // alone.
    if (!easing_.empty() && !ticker_.isActive()) ticker_.start();
}

void LyricLinesView::tick() {
    for (auto it = easing_.begin(); it != easing_.end();) {
        // Requested before the easing may be removed. The paint comes later, when lookNow finds no
        // easing and returns the final look, so the last frame is exact.
        viewport()->update(rowRect(it->row));
        if (it->clock.elapsed() >= kStyleMs) {
            it = easing_.erase(it);
        } else {
            ++it;
        }
    }
    if (easing_.empty()) ticker_.stop();
}

LyricRowLook LyricLinesView::lookNow(int row) const {
    const LyricRowLook target = lyricRowLook(row, current_);
    const auto running = std::find_if(easing_.begin(), easing_.end(), [row](const Easing& e) { return e.row == row; });
    if (running == easing_.end()) return target;
    // Clamped because a paint may come after the 250 ms but before the tick that removes the
    // easing. At 125 ms t is 0.5, so an opacity going from 0.4 to 1.0 stands at 0.7.
    const double t = std::clamp(double(running->clock.elapsed()) / kStyleMs, 0.0, 1.0);
    LyricRowLook look = running->to;
    look.opacity = lyricBlend(running->from.opacity, running->to.opacity, t);
    // Whole pixels keep the number of different sizes, and so of cached line breaks, small during
    // an easing.
    look.pixelSize = int(std::lround(lyricBlend(running->from.pixelSize, running->to.pixelSize, t)));
    // Weight and accent have no values in between, so they switch at half time.
    look.bold = t < 0.5 ? running->from.bold : running->to.bold;
    look.accent = t < 0.5 ? running->from.accent : running->to.accent;
    return look;
}

void LyricLinesView::scrollTo(int offset) {
    const int target = std::clamp(offset, 0, verticalScrollBar()->maximum());
    // Recorded even when the list is already there and no glide starts.
    lastTarget_ = target;
    glide_.stop();
    if (target == verticalScrollBar()->value()) return;
    // A glide that was interrupted continues from where the bar stands now.
    glide_.setStartValue(verticalScrollBar()->value());
    glide_.setEndValue(target);
    glide_.start();
}

int LyricLinesView::offset() const { return verticalScrollBar()->value(); }

std::optional<int> LyricLinesView::gliding() const {
    if (glide_.state() != QAbstractAnimation::Running) return std::nullopt;
    return glide_.endValue().toInt();
}

void LyricLinesView::finishGlide() {
    if (glide_.state() != QAbstractAnimation::Running) return;
    // Jumping to the end writes the end value to the scroll bar; stop alone would leave the list
    // halfway.
    glide_.setCurrentTime(glide_.duration());
    glide_.stop();
}

QString LyricLinesView::rowText(int row) const {
    if (row < 0 || row >= int(lines_.size())) return {};
    return lyricLineText(lines_[std::size_t(row)].text);
}

QRect LyricLinesView::rowRect(int row) const {
    // In viewport coordinates, so the result moves with the scroll offset and may lie outside the
    // visible part. The row number is not checked. With a margin of 40 and rows of 58, row 3 at
    // offset 100 starts at 40 + 174 - 100 = 114.
    return {kLyricListSide, kLyricListMargin + row * kLyricRowHeight - offset(),
            std::max(0, viewport()->width() - 2 * kLyricListSide), kLyricRowHeight};
}

void LyricLinesView::refreshRange() {
    const int content = 2 * kLyricListMargin + int(lines_.size()) * kLyricRowHeight;
    verticalScrollBar()->setPageStep(viewport()->height());
    // Ten rows make 80 + 580 = 660 pixels, so a viewport of 400 can scroll by 260. A list that
    // fits gets the range 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
}

void LyricLinesView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    broken_.clear();
    refreshRange();
}

// Repaints everything instead of shifting the pixels, since the edge fade belongs to the viewport
// and would move along with the text.
void LyricLinesView::scrollContentsBy(int, int) { viewport()->update(); }

void LyricLinesView::paintRow(QPainter& p, int row) const {
    const PlayerSkin& skin = SkinScope::of(this);
    const LyricRowLook look = lookNow(row);
    QColor colour = look.accent ? skin.accent : skin.textPrimary;
    // Multiplied, so that a skin colour's own transparency is kept.
    colour.setAlphaF(colour.alphaF() * look.opacity);
    QFont font(QStringLiteral("Montserrat"));
    font.setPixelSize(look.pixelSize);
    font.setWeight(look.bold ? QFont::Bold : QFont::Normal);
    const QRect box = rowRect(row);
    // Bit 0 holds the weight, the bits from 1 the size and those from 24 the row, so sizes below
    // 2^23 cannot run into the row. Row 2 at 20 pixels in bold gives 33554432 + 40 + 1. Anything
    // else that alters the line breaks must join the key or clear the cache.
    const quint64 key = (quint64(row) << 24) | (quint64(look.pixelSize) << 1) | quint64(look.bold);
    auto found = broken_.constFind(key);
    if (found == broken_.constEnd()) found = broken_.insert(key, lyricTwoLines(rowText(row), font, box.width()));
    const QStringList& lines = *found;
    const int lineHeight = int(std::lround(look.pixelSize * 1.3));
    // Centres the block of lines in the row: two lines at 20 pixels are 26 high each, so the text
    // starts 26 above the centre.
    int y = box.center().y() - lineHeight * int(lines.size()) / 2;
    p.setFont(font);
    p.setPen(colour);
    for (const QString& line : lines) {
        p.drawText(QRect(box.left(), y, box.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

void LyricLinesView::paintEvent(QPaintEvent* event) {
    const QRect area = event->rect();
    // An empty area would give a null layer that cannot be painted on.
    if (area.isEmpty() || lines_.empty()) return;
    const qreal dpr = viewport()->devicePixelRatioF();
    // The rows go onto a layer that the edge fade then masks.
    QImage layer((QSizeF(area.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is drawn to the viewport.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::TextAntialiasing);
        // Lets paintRow work in viewport coordinates although the layer begins at the corner of
        // the repainted area.
        lp.translate(-area.topLeft());
        // Skips rows above the area: at offset 100 with a margin of 40 and rows of 58, (0 + 100 -
        // 40) / 58 gives row 1, which covers 98 to 155.
        const int first = std::max(0, (area.top() + offset() - kLyricListMargin) / kLyricRowHeight);
        const int last =
            std::min(int(lines_.size()) - 1, (area.bottom() + offset() - kLyricListMargin) / kLyricRowHeight);
        for (int row = first; row <= last; ++row) paintRow(lp, row);
        // Spans the whole viewport rather than the area, so that a partial repaint fades exactly
        // like a full one.
        QLinearGradient fade(0, 0, 0, viewport()->height());
        fade.setColorAt(0.0, Qt::transparent);
        fade.setColorAt(0.1, Qt::black);
        fade.setColorAt(0.9, Qt::black);
        fade.setColorAt(1.0, Qt::transparent);
        // Keeps what is already painted, multiplied by the gradient's alpha, so the black itself
        // never shows. This has to follow the rows, as it masks just what the layer holds by then.
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.fillRect(area, fade);
    }
    QPainter p(viewport());
    p.drawImage(area.topLeft(), layer);
}

}  // namespace torvelina::player
