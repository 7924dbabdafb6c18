#pragma once
// The library tab of the desktop's side pane: the library's albums as a compact list. A click on
// an album opens it in place with its tracks (one album open at a time), a click on a track plays
// its album from that track. The playing album and track are drawn in gold. The pane keeps only
// the open album's name; the rest it reads from the library and the player. Rows are painted,
// and only those in view, so a library of any size costs the same to show.

#include "app/features/desktop/domain/library_pane_rules.h"
#include "app/features/library/domain/library_state.h"
#include "app/features/playback/domain/entities/track.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QSet>

#include <functional>
#include <optional>

class QLabel;

namespace torvelina {

class LibraryPane : public QAbstractScrollArea {
    Q_OBJECT
public:
    using Play = std::function<void(QList<playback::Track> tracks, int startIndex)>;

    static constexpr int kAlbumRowHeight = 52;
    static constexpr int kTrackRowHeight = 34;
    static constexpr int kCoverSide = 34;

    // With a container the pane follows `libraryProvider` (from when it first shows) and the
    // player's current track and plays through the player; without one, tests hand it both and
    // catch the plays.
    explicit LibraryPane(ProviderContainer* container, QWidget* parent = nullptr);

    void setLibrary(library::LibraryState library);
    void setCurrentTrack(std::optional<playback::Track> track);
    void setPlay(Play play) { play_ = std::move(play); }

    const std::optional<QString>& openAlbum() const { return openAlbum_; }
    // Out of sight the rows wait for the pane to show (a window too narrow for the side pane never
    // lays them out); asking for them lays them out first.
    const QList<LibraryPaneRow>& rows() {
        ensureRows();
        return rows_;
    }
    // Where row `index` is, in the viewport's coordinates.
    QRect rowRect(qsizetype index);
    bool showsEmptyHint() const;
    // The track of row `index` when it is a track row.
    const playback::Track* rowTrack(qsizetype index) const;
    // Whether the album cover of row `index` shows its picture (not the album icon); valid once
    // the row was painted.
    bool coverShowsArtwork(qsizetype index) const;
    // Album covers decoded so far (a test tells that rows out of view cost nothing).
    int coverDecodes() const { return coverDecodes_; }
    // Acts as a click on row `index`.
    void activateRow(qsizetype index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void ensureRows();
    void followLibrary();
    void updateScrollRange();
    qsizetype rowAt(int viewportY) const;
    int rowHeight(const LibraryPaneRow& row) const;
    const QImage* cover(const std::optional<QString>& path);
    void paintAlbum(QPainter& p, const QRect& r, const LibraryPaneRow& row);
    void paintTrack(QPainter& p, const QRect& r, const LibraryPaneRow& row);
    void refreshTexts();

    ProviderContainer* container_;
    library::LibraryState library_;
    std::optional<playback::Track> current_;
    std::optional<QString> openAlbum_;
    QList<LibraryPaneRow> rows_;
    bool rowsStale_ = false;
    QList<int> rowTops_;  // the top of every row in the list, plus its whole height at the end
    Play play_;
    QLabel* emptyHint_;
    qsizetype hovered_ = -1;
    // Decoded covers by path, and the paths found on disk since the last rebuild: a cover's file
    // is looked at again when the pane is rebuilt.
    QHash<QString, QImage> covers_;
    QHash<QString, bool> coverOnDisk_;
    int coverDecodes_ = 0;
    Subscription librarySubscription_;
    Subscription currentTrackSubscription_;
};

}  // namespace torvelina
