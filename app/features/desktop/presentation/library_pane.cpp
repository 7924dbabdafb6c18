/*
 * Draws the library as one scrolling list of album rows, with an opened album's tracks beneath it,
 * and starts playback when a track is clicked. A new library marks the flat row list stale; it is
 * rebuilt at once while the pane is visible, otherwise when the pane shows or its rows are next
 * asked for. Painting, hit testing and scrolling all read the same list of row tops, so rows and
 * tops must be replaced together. Album and track rows hold indices into the current library, not
 * copies of it. Covers are checked and decoded while painting, then kept by path.
 */
#include "app/features/desktop/presentation/library_pane.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/artwork_image.h"
#include "platform/state/async_tasks.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

namespace torvelina {

namespace {

// The playing album's and track's colour, whatever the skin.
const QColor kPlayingGold(0xDA, 0xA5, 0x20);
constexpr int kSideInset = 6;
// The 12 matches the left edge of the cover box in paintAlbum, and the 10 is the gap after it;
// change them together or the text drifts from the cover.
constexpr int kAlbumTextLeft = 12 + LibraryPane::kCoverSide + 10;
constexpr int kChevronSide = 20;
constexpr int kTrackIconSide = 16;

}  // namespace

LibraryPane::LibraryPane(ProviderContainer* container, QWidget* parent)
    : QAbstractScrollArea(parent), container_(container) {
    setObjectName(QStringLiteral("windowsLibraryPane"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Without tracking, moves arrive only while a button is held, and the hover wash would not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(kTrackRowHeight);
    emptyHint_ = new QLabel(viewport());
    emptyHint_->setObjectName(QStringLiteral("libraryPaneEmptyHint"));
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setWordWrap(true);
    emptyHint_->setContentsMargins(16, 0, 16, 0);
    refreshTexts();
    // With no container there is no library to wait for, so the empty list is built here and the
    // hint shows. Otherwise the rows wait for followLibrary().
    if (!container_) {
        rebuild();
        return;
    }
    // Captures the container pointer, not the pane, so playing does not touch the pane; the
    // container has to outlive the calls.
    play_ = [c = container_](QList<playback::Track> tracks, int startIndex) {
        startDetached(c->notifier(playback::playerProvider).setPlaylist(std::move(tracks), startIndex),
                      "playing from the library pane");
    };
    currentTrackSubscription_ =
        container_->watch(select(playback::playerProvider, &playback::PlayerState::currentTrack),
                          [this](const std::optional<playback::Track>& track) { setCurrentTrack(track); });
}

void LibraryPane::setLibrary(library::LibraryState library) {
    library_ = std::move(library);
    // A cover's file is looked at again on every rebuild; its decoded picture stays meanwhile.
    coverOnDisk_.clear();
    // A hidden pane only takes note of the change: several libraries arriving meanwhile cost one
    // rebuild, made by ensureRows().
    rowsStale_ = true;
    if (isVisible()) rebuild();
}

// Subscribing comes first, so that a library handed over by it is already in place when staleness
// is checked.
void LibraryPane::ensureRows() {
    followLibrary();
    if (rowsStale_) rebuild();
}

void LibraryPane::followLibrary() {
    // The library is followed from the first time the pane shows or its rows are asked for: a
    // pane out of sight at start must not make a large library on the way to the first frame.
    if (!container_ || librarySubscription_.active()) return;
    librarySubscription_ = container_->watch(
        library::libraryProvider, [this](const library::LibraryState& state) { setLibrary(state); });
}

void LibraryPane::showEvent(QShowEvent* event) {
    // The rows are made ready before the first paint, which returns early on an empty list.
    ensureRows();
    QAbstractScrollArea::showEvent(event);
}

// The whole track is compared, so changed details of the same track also repaint. The playing
// track affects only colours and icons, never the row list, so no rebuild is needed.
void LibraryPane::setCurrentTrack(std::optional<playback::Track> track) {
    if (track == current_) return;
    current_ = std::move(track);
    viewport()->update();
}

bool LibraryPane::showsEmptyHint() const { return library_.albums().isEmpty(); }

// Null for an album row, an index outside the list, or a track index past the end of the album's
// list. Being const, it reads the rows as they stand and does not refresh stale ones.
const playback::Track* LibraryPane::rowTrack(qsizetype index) const {
    if (index < 0 || index >= rows_.size() || rows_[index].kind != LibraryPaneRow::Kind::track)
        return nullptr;
    const LibraryPaneRow& row = rows_[index];
    const QList<playback::Track>& tracks = library_.tracksByAlbum(library_.albums()[row.album].key);
    return row.track < tracks.size() ? &tracks[row.track] : nullptr;
}

void LibraryPane::rebuild() {
    rowsStale_ = false;
    rows_ = libraryPaneRows(library_, openAlbum_);
    // Holds one entry more than rows_: each row's top, then the total height. If an album row were
    // 50 high and a track row 30, an album with two tracks would give 0, 50, 80, 110. The extra
    // entry lets rowRect() read index + 1 for the last row too.
    rowTops_.clear();
    rowTops_.reserve(rows_.size() + 1);
    int top = 0;
    for (const LibraryPaneRow& row : rows_) {
        rowTops_.append(top);
        top += rowHeight(row);
    }
    rowTops_.append(top);
    // Row numbers may now mean other rows, so the old hover is dropped until the mouse moves
    // again.
    hovered_ = -1;
    emptyHint_->setVisible(showsEmptyHint());
    updateScrollRange();
    viewport()->update();
}

int LibraryPane::rowHeight(const LibraryPaneRow& row) const {
    return row.kind == LibraryPaneRow::Kind::album ? kAlbumRowHeight : kTrackRowHeight;
}

void LibraryPane::updateScrollRange() {
    const int whole = rowTops_.isEmpty() ? 0 : rowTops_.last();
    verticalScrollBar()->setPageStep(viewport()->height());
    // Content 900 high in a viewport of 600 scrolls from 0 to 300; content that fits gives 0 to 0,
    // which hides the bar. This depends on both heights, so rebuild() and resizeEvent() each call
    // it.
    verticalScrollBar()->setRange(0, std::max(0, whole - viewport()->height()));
    // The hint lies in no layout, so it is stretched over the viewport by hand.
    emptyHint_->setGeometry(viewport()->rect());
}

// In viewport coordinates: the scroll offset is taken off, so a row scrolled out above has a
// negative top. An index outside the list gives an empty rectangle.
QRect LibraryPane::rowRect(qsizetype index) {
    ensureRows();
    if (index < 0 || index >= rows_.size()) return {};
    const int top = rowTops_[index] - verticalScrollBar()->value();
    return QRect(0, top, viewport()->width(), rowTops_[index + 1] - rowTops_[index]);
}

qsizetype LibraryPane::rowAt(int viewportY) const {
    const int y = viewportY + verticalScrollBar()->value();
    if (rows_.isEmpty() || y < 0 || y >= rowTops_.last()) return -1;
    // Finds the first top beyond y; the row before it holds y. With tops 0, 50, 80, a y of 50
    // finds 80 at index 2 and gives row 1, so a shared edge belongs to the lower row. The check
    // above keeps y below the last entry, so a later top exists.
    const auto after = std::upper_bound(rowTops_.begin(), rowTops_.end(), y);
    return qsizetype(after - rowTops_.begin()) - 1;
}

void LibraryPane::activateRow(qsizetype index) {
    ensureRows();
    if (index < 0 || index >= rows_.size()) return;
    // A copy, because rebuild() replaces rows_.
    const LibraryPaneRow row = rows_[index];
    const library::AlbumInfo& album = library_.albums()[row.album];
    if (row.kind == LibraryPaneRow::Kind::album) {
        openAlbum_ = libraryPaneToggled(album, openAlbum_);
        rebuild();
        return;
    }
    // The album's list as the library holds it at the moment of the click.
    const QList<playback::Track>& tracks = library_.tracksByAlbum(album.key);
    if (row.track >= tracks.size() || !play_) return;
    // The queue brings its own start index, which need not be taken from row.track.
    LibraryPanePlay queue = libraryPanePlay(tracks, tracks[row.track]);
    play_(std::move(queue.tracks), queue.startIndex);
}

// Null means the placeholder is drawn. If a file is deleted after its first paint, the remembered
// check still says it exists and the picture stays until setLibrary() clears the checks. The
// pointer leads into covers_, so use it before the next call, which may insert another entry.
const QImage* LibraryPane::cover(const std::optional<QString>& path) {
    if (!path || path->isEmpty()) return nullptr;
    auto known = coverOnDisk_.find(*path);
    if (known == coverOnDisk_.end()) known = coverOnDisk_.insert(*path, QFileInfo(*path).isFile());
    if (!*known) return nullptr;
    auto decoded = covers_.find(*path);
    if (decoded == covers_.end()) {
        ++coverDecodes_;
        // A failed decode is stored as a null image, so it is not tried again on every paint.
        decoded = covers_.insert(*path, decodeArtwork(*path, 2 * kCoverSide));
    }
    return decoded->isNull() ? nullptr : &*decoded;
}

// Looks only at what cover() has already remembered and loads nothing, so it is false until the
// album's cover has been painted.
bool LibraryPane::coverShowsArtwork(qsizetype index) const {
    if (index < 0 || index >= rows_.size() || rows_[index].kind != LibraryPaneRow::Kind::album) return false;
    const auto& path = library_.albums()[rows_[index].album].albumArtPath;
    if (!path || !coverOnDisk_.value(*path, false)) return false;
    return !covers_.value(*path).isNull();
}

void LibraryPane::paintEvent(QPaintEvent*) {
    if (rows_.isEmpty()) return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Starts at the row crossing the top edge and stops below the bottom one, so the work follows
    // the rows in view, not the size of the library. The maximum turns a -1 from rowAt() into the
    // first row.
    const qsizetype first = std::max<qsizetype>(0, rowAt(0));
    for (qsizetype i = first; i < rows_.size(); ++i) {
        const QRect r = rowRect(i);
        if (r.top() >= viewport()->height()) break;
        if (i == hovered_) {
            QColor wash = SkinScope::of(this).accent;
            wash.setAlphaF(0.08);
            p.setPen(Qt::NoPen);
            p.setBrush(wash);
            p.drawRoundedRect(QRectF(r.adjusted(kSideInset, 2, -kSideInset, -2)), 8, 8);
        }
        if (rows_[i].kind == LibraryPaneRow::Kind::album) {
            paintAlbum(p, r, rows_[i]);
        } else {
            paintTrack(p, r, rows_[i]);
        }
        // The thin line that closes every album tile, after its last row.
        const bool tileEnds = i + 1 == rows_.size() || rows_[i + 1].kind == LibraryPaneRow::Kind::album;
        if (tileEnds) {
            QColor rule = SkinScope::of(this).border;
            rule.setAlphaF(0.6);
            p.fillRect(QRect(12, r.bottom(), r.width() - 24, 1), rule);
        }
    }
}

void LibraryPane::paintAlbum(QPainter& p, const QRect& r, const LibraryPaneRow& row) {
    const PlayerSkin& skin = SkinScope::of(this);
    const library::AlbumInfo& album = library_.albums()[row.album];
    const bool open = isLibraryPaneAlbumOpen(album, openAlbum_);
    const bool current = isLibraryPaneCurrentAlbum(album, current_);

    const QRectF box(12, r.top() + (r.height() - kCoverSide) / 2.0, kCoverSide, kCoverSide);
    QPainterPath clip;
    clip.addRoundedRect(box, 4, 4);
    p.save();
    p.setClipPath(clip);
    if (const QImage* image = cover(album.albumArtPath)) {
        // Cover the square, cutting the longer side.
        const QSizeF scaled = QSizeF(image->size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2,
                           scaled.width(), scaled.height()),
                    *image);
    } else {
        p.fillRect(box, skin.surface.lighter(130));
        MaterialIcons::paint(p, icons::albumRounded, box.adjusted(7, 7, -7, -7), skin.textMuted);
    }
    // Lifts the rounded clip, which would otherwise cut away the text and the chevron.
    p.restore();

    const int textRight = r.right() - 12 - kChevronSide - 8;
    // Never negative, even when the pane is narrower than the cover, margins and chevron together.
    const int textWidth = std::max(0, textRight - kAlbumTextLeft);
    QFont name(skin.bodyFont);
    name.setPixelSize(13);
    name.setWeight(QFont::DemiBold);
    p.setFont(name);
    p.setPen(current ? kPlayingGold : skin.textPrimary);
    const QRect nameBox(kAlbumTextLeft, r.top() + 8, textWidth, 18);
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(name).elidedText(album.album, Qt::ElideRight, textWidth));
    QFont detail(skin.bodyFont);
    detail.setPixelSize(11);
    p.setFont(detail);
    p.setPen(skin.textSecondary);
    const QString line = album.artist + QStringLiteral(" · ") + QString::number(album.trackCount);
    p.drawText(QRect(kAlbumTextLeft, r.top() + 27, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(detail).elidedText(line, Qt::ElideRight, textWidth));

    MaterialIcons::paint(p, open ? icons::expandLessRounded : icons::expandMoreRounded,
                         QRectF(r.right() - 12 - kChevronSide, r.top() + (r.height() - kChevronSide) / 2.0,
                                kChevronSide, kChevronSide),
                         skin.textSecondary);
}

void LibraryPane::paintTrack(QPainter& p, const QRect& r, const LibraryPaneRow& row) {
    const PlayerSkin& skin = SkinScope::of(this);
    const library::AlbumInfo& album = library_.albums()[row.album];
    const playback::Track& track = library_.tracksByAlbum(album.key)[row.track];
    // Matched by id alone, so the row stays marked even if other details of the playing track
    // differ from the library's.
    const bool current = current_ && current_->id == track.id;
    const int iconLeft = 24;
    MaterialIcons::paint(
        p, current ? icons::equalizerRounded : icons::playArrowRounded,
        QRectF(iconLeft, r.top() + (r.height() - kTrackIconSide) / 2.0, kTrackIconSide, kTrackIconSide),
        current ? kPlayingGold : skin.textMuted);
    const int left = iconLeft + kTrackIconSide + 10;
    const int width = std::max(0, r.right() - 12 - left);
    QFont title(skin.bodyFont);
    title.setPixelSize(12);
    title.setWeight(current ? QFont::Bold : QFont::Normal);
    p.setFont(title);
    p.setPen(current ? kPlayingGold : skin.textPrimary);
    p.drawText(QRect(left, r.top(), width, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(title).elidedText(track.title, Qt::ElideRight, width));
}

void LibraryPane::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void LibraryPane::mouseMoveEvent(QMouseEvent* event) {
    const qsizetype row = rowAt(int(event->position().y()));
    viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (row == hovered_) return;
    hovered_ = row;
    viewport()->update();
}

void LibraryPane::leaveEvent(QEvent* event) {
    hovered_ = -1;
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

void LibraryPane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The row under the release counts; below the last row rowAt() gives -1, which activateRow()
    // ignores.
    activateRow(rowAt(int(event->position().y())));
}

bool LibraryPane::viewportEvent(QEvent* event) {
    // The pointer moves over the viewport, a child widget, so its leaving is caught here as well
    // as in leaveEvent() for the pane itself.
    if (event->type() == QEvent::Leave) {
        hovered_ = -1;
        viewport()->update();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void LibraryPane::refreshTexts() {
    const PlayerSkin& skin = SkinScope::of(this);
    emptyHint_->setText(AppLocalizations::of(this).wLibraryEmptyHint());
    QFont font(skin.bodyFont);
    font.setPixelSize(12);
    emptyHint_->setFont(font);
    QPalette palette = emptyHint_->palette();
    palette.setColor(QPalette::WindowText, skin.textSecondary);
    emptyHint_->setPalette(palette);
}

bool LibraryPane::event(QEvent* event) {
    // Skin and language are looked up from this widget, so a new parent can change both. The label
    // stores its text and colours and must be set again; the rows read the skin as they paint and
    // need only a repaint.
    if (event->type() == SkinScope::changedEventType() || event->type() == QEvent::LanguageChange ||
        event->type() == QEvent::ParentChange) {
        refreshTexts();
        viewport()->update();
    }
    return QAbstractScrollArea::event(event);
}

}  // namespace torvelina
