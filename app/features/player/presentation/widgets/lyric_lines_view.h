#pragma once
// The lyrics panel's timed lines: one 58-pixel row per line under a 40-pixel margin, the current
// line large in the accent colour and the others fading with their distance from it. A row that
// changes its look eases into it over 250 ms, and only such rows are repainted; the list fades out
// towards its top and bottom edges. It scrolls only when told to.

#include "app/features/library/domain/lyric_line.h"
#include "app/features/player/domain/lyrics_panel_rules.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QPropertyAnimation>
#include <QTimer>

#include <optional>
#include <vector>

namespace torvelina::player {

class LyricLinesView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kStyleMs = 250;
    static constexpr int kScrollMs = 400;

    explicit LyricLinesView(QWidget* parent = nullptr);

    void setLines(std::vector<library::LyricLine> lines);
    const std::vector<library::LyricLine>& lines() const { return lines_; }
    void setCurrent(int current);
    int current() const { return current_; }
    // Glides to `offset` (bounded by the list's extent).
    void scrollTo(int offset);

    int offset() const;
    // Where a running glide ends; none when none runs.
    std::optional<int> gliding() const;
    // Where the latest scrollTo went, bounded; none before the first.
    std::optional<int> lastTarget() const { return lastTarget_; }
    void finishGlide();
    // The rows whose look is easing now.
    int easingRows() const { return int(easing_.size()); }
    // The text a row shows.
    QString rowText(int row) const;
    QRect rowRect(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Easing {
        int row = 0;
        LyricRowLook from;
        LyricRowLook to;
        QElapsedTimer clock;
    };
    void refreshRange();
    void tick();
    LyricRowLook lookNow(int row) const;
    void paintRow(QPainter& p, int row) const;

    std::vector<library::LyricLine> lines_;
    int current_ = -1;
    std::vector<Easing> easing_;
    QTimer ticker_;
    QPropertyAnimation glide_;
    // Each row's text broken into its lines, by row, size and weight: a tick repaints rows
    // without laying their text out again.
    mutable QHash<quint64, QStringList> broken_;
    std::optional<int> lastTarget_;
};

}  // namespace torvelina::player
