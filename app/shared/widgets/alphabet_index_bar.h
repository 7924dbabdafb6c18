#pragma once
// A narrow bar of initial letters beside a sorted list. Pressing or dragging over it picks the
// letter under the pointer (the whole list's letters share the bar's height, even when only a
// thinned set is drawn), shows it in a bubble to the bar's left and reports it once per change
// of letter. The bubble lives on the bar's parent, so the bar can stay narrow.

#include "app/shared/alphabet/alphabet_index.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace torvelina {

class AlphabetIndexBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 34;
    static constexpr int kBubbleSide = 64;

    explicit AlphabetIndexBar(QWidget* parent = nullptr);
    ~AlphabetIndexBar() override;

    // A new list: a pick in progress is dropped when it no longer lies inside it.
    void setEntries(QList<AlphabetIndexEntry> entries);
    const QList<AlphabetIndexEntry>& entries() const { return entries_; }
    void setOnSelect(std::function<void(const AlphabetIndexEntry&)> onSelect) { onSelect_ = std::move(onSelect); }

    std::optional<int> activeIndex() const { return active_; }
    AlphabetBarLayout layout() const { return layoutAlphabetBar(entries_, height()); }
    // The drawn letter that lights up for the pick in progress.
    std::optional<AlphabetIndexEntry> shownActiveLetter() const;
    QWidget* bubble() const;

    QSize sizeHint() const override { return {kWidth, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void selectAt(double y);
    void release();
    void placeBubble();

    QList<AlphabetIndexEntry> entries_;
    std::function<void(const AlphabetIndexEntry&)> onSelect_;
    std::optional<int> active_;
    double dragY_ = 0;
    QPointer<QWidget> bubble_;
};

}  // namespace torvelina
