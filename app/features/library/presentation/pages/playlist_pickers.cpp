/*
 * Shows two full-page lists over the window, one for ticking tracks and one for choosing a folder,
 * and hands the choice to a callback that returns a coroutine. Both lists work alike: the model
 * knows just a row count, the delegate passes each row's rectangle to a lambda, and that lambda
 * reads the page's own data by row number. When the shown list changes, the page must give the
 * model its count again, as the view learns of rows nowhere else. Search text goes through
 * setQuery and clicks through toggle or choose, while detached coroutines deliver the result.
 * Every way of closing ends in the shared dismiss, which acts once.
 */
#include "app/features/library/presentation/pages/playlist_pickers.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "platform/state/async_tasks.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace torvelina::library {

// Rows drawn by a painter of the page: the pages keep their data, the model only counts.
class PickerRowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // Resets even when the count stays the same, because a new search can put other tracks into
    // the same number of rows. The count changes between the begin and end calls, as Qt requires
    // of a reset.
    void setCount(int count) {
        beginResetModel();
        count_ = count;
        endResetModel();
    }
    void touch(int row) { emit dataChanged(index(row), index(row)); }
    // A valid parent is itself a row, and rows of a flat list have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
    // Empty for every role, since the painter fetches what it draws from the page by row number.
    QVariant data(const QModelIndex&, int) const override { return {}; }

private:
    int count_ = 0;
};

namespace {

// Includes the 3.5 px that the delegate leaves free above and below, so a frame is 57 px high and
// neighbouring frames stand 7 px apart.
constexpr int kPickerRowHeight = 64;
// Icons only the pickers draw, from the rounded icon font.
constexpr MaterialIcon kCheckCircleIcon{"check_circle", MaterialIcon::Style::round};
constexpr MaterialIcon kAddCircleOutlineIcon{"add_circle_outline", MaterialIcon::Style::round};

using PickerRowPainter = std::function<void(QPainter&, const QRectF&, int)>;

class PickerRowDelegate : public QStyledItemDelegate {
public:
    PickerRowDelegate(PickerRowPainter painter, QObject* parent) : QStyledItemDelegate(parent), painter_(std::move(painter)) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The row painter changes pen, brush and font freely; save and restore keep that from
        // leaking into the next row.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The half pixels put the 1 px outline on pixel centres, which keeps its straight edges
        // sharp. A row 400 px wide gives a frame from 12.5 to 387.5.
        painter_(*p, QRectF(option.rect).adjusted(12.5, 3.5, -12.5, -3.5), index.row());
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kPickerRowHeight};
    }

private:
    PickerRowPainter painter_;
};

QColor pickerAlpha(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c;
}

// The view takes ownership of neither model nor delegate: the delegate is parented to the list
// here, and the callers parent the model to their page. The painter captures that page, which is
// also the list's parent, so the list goes when the page does.
QListView* pickerList(QWidget* parent, PickerRowsModel* model, PickerRowPainter painter) {
    auto* list = new QListView(parent);
    list->setModel(model);
    list->setItemDelegate(new PickerRowDelegate(std::move(painter), list));
    // Lets the view measure one row for all of them, which holds as long as sizeHint returns the
    // same height for every row.
    list->setUniformItemSizes(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Ticks live in the page, not in the view's selection. The clicked signal still arrives
    // without a selection.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; outline: none; }"));
    // Together with the transparent style sheet this lets the background painted by the page show
    // between the rows.
    list->viewport()->setAutoFillBackground(false);
    list->setCursor(Qt::PointingHandCursor);
    return list;
}

IconButton* pickerCloseButton(QWidget* parent, const PlayerSkin& skin, const AppLocalizations& t) {
    auto* close = new IconButton(icons::closeRounded, 24, parent);
    close->setObjectName(QStringLiteral("pickerClose"));
    close->setFixedSize(40, 40);
    close->setIconColor(skin.textPrimary);
    close->setToolTip(t.close());
    return close;
}

QLabel* pickerTitle(QWidget* parent, const QString& text, const PlayerSkin& skin) {
    auto* title = new QLabel(text, parent);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700;").arg(skin.textPrimary.name()));
    return title;
}

// Places both lines around the vertical centre of the box and ignores its height. With the centre
// at 32 the first line takes 12 to 32 and the second 33 to 53. A text wider than the box is cut
// with an ellipsis.
void pickerTwoLines(QPainter& p, const QRectF& box, const QString& first, const QColor& firstColour,
                  const QString& second, const QColor& secondColour, const QFont& base) {
    QFont title = base;
    title.setPixelSize(15);
    title.setWeight(QFont::DemiBold);
    p.setFont(title);
    p.setPen(firstColour);
    const QRectF top(box.left(), box.center().y() - 20, box.width(), 20);
    p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(title).elidedText(first, Qt::ElideRight, int(box.width())));
    QFont small = base;
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(secondColour);
    p.drawText(top.translated(0, 21), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(small).elidedText(second, Qt::ElideRight, int(box.width())));
}

}  // namespace

// The filtered list starts as a copy of the member libraryTracks_, not of the moved-from
// parameter. This relies on libraryTracks_ being declared before filtered_ in the class.
TrackPickerPage::TrackPickerPage(QList<playback::Track> libraryTracks, QSet<QString> existingIds, Confirm onConfirm,
                                 QWidget* parent)
    : LibraryPickerPage(parent),
      libraryTracks_(std::move(libraryTracks)),
      existingIds_(std::move(existingIds)),
      onConfirm_(std::move(onConfirm)),
      filtered_(libraryTracks_) {
    setObjectName(QStringLiteral("trackPickerPage"));
    const AppLocalizations& t = AppLocalizations::of(parent ? parent : this);
    const PlayerSkin& skin = SkinScope::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    auto* header = new QHBoxLayout;
    close_ = pickerCloseButton(this, skin, t);
    connect(close_, &QAbstractButton::clicked, this, &TrackPickerPage::dismiss);
    header->addWidget(close_);
    header->addWidget(pickerTitle(this, t.selectTracks(), skin), 1);
    done_ = new QPushButton(this);
    done_->setObjectName(QStringLiteral("trackPickerDone"));
    done_->setCursor(Qt::PointingHandCursor);
    connect(done_, &QPushButton::clicked, this, [this] {
        // The callback and the ids are passed by value, so the coroutine keeps its own copies
        // should the page go away while it runs.
        startDetached(confirm(this, onConfirm_, ticked_.ids()), "adding the picked tracks");
    });
    header->addWidget(done_);
    column->addLayout(header);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("trackPickerSearch"));
    search_->setPlaceholderText(t.searchHint());
    search_->addAction(QIcon(MaterialIcons::pixmap(icons::searchRounded, 20, skin.textMuted, devicePixelRatioF())),
                       QLineEdit::LeadingPosition);
    search_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: none; border-radius: 12px; "
                                          "padding: 10px 12px; font-size: 14px; }")
                               .arg(skin.textPrimary.name(), skin.surface.name()));
    connect(search_, &QLineEdit::textChanged, this, &TrackPickerPage::setQuery);
    column->addWidget(search_);
    model_ = new PickerRowsModel(this);
    list_ = pickerList(this, model_, [this](QPainter& p, const QRectF& frame, int row) {
        // setQuery replaces filtered_ before the model's count follows, so the row is checked
        // against the list itself.
        if (row < 0 || row >= filtered_.size()) return;
        const playback::Track& track = filtered_[row];
        const PlayerSkin& s = SkinScope::of(this);
        const bool present = existingIds_.contains(track.id);
        const bool ticked = ticked_.contains(track.id);
        p.setPen(QPen(ticked ? s.accent : pickerAlpha(s.border, 0.3), 1));
        p.setBrush(ticked ? pickerAlpha(s.accent, 0.12) : s.surface);
        p.drawRoundedRect(frame, 12, 12);
        const QRectF mark(frame.left() + 12, frame.center().y() - 12, 24, 24);
        if (present) {
            MaterialIcons::paint(p, kCheckCircleIcon, mark, s.textMuted);
        } else {
            p.setPen(QPen(ticked ? s.accent : s.textSecondary, 2));
            p.setBrush(ticked ? s.accent : Qt::transparent);
            // Tracks not yet in the playlist get a drawn box of 18 px inside the 24 px mark, so
            // both kinds of mark share the same centre.
            p.drawRoundedRect(mark.adjusted(3, 3, -3, -3), 3, 3);
            if (ticked) MaterialIcons::paint(p, icons::checkRounded, mark.adjusted(3, 3, -3, -3), s.background);
        }
        QFont small = font();
        small.setPixelSize(12);
        const QString duration = track.formattedDuration();
        const double durationWidth = QFontMetricsF(small).horizontalAdvance(duration) + 8;
        p.setFont(small);
        p.setPen(s.textMuted);
        p.drawText(QRectF(frame.right() - 12 - durationWidth, frame.top(), durationWidth, frame.height()),
                   Qt::AlignRight | Qt::AlignVCenter, duration);
        // The text ends 12 px before the duration. With a frame from 12.5 to 387.5 and a
        // durationWidth of 40, the mark ends at 48.5, the text runs from 60.5 to 323.5 and the
        // duration starts at 335.5.
        const QRectF text(mark.right() + 12, frame.top(), frame.right() - 24 - durationWidth - mark.right() - 12,
                          frame.height());
        pickerTwoLines(p, text, track.title, present ? s.textMuted : s.textPrimary, track.artist,
                     present ? pickerAlpha(s.textMuted, 0.6) : s.textSecondary, font());
    });
    list_->setObjectName(QStringLiteral("trackPickerList"));
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() < filtered_.size()) toggle(filtered_[index.row()].id);
    });
    column->addWidget(list_, 1);
    // The model starts with no rows, so the list stays empty until this first count.
    model_->setCount(int(filtered_.size()));
    refreshDone();
}

// Ignores tracks the playlist already holds, so the click handler needs no check of its own. The
// number of rows is unchanged, so a repaint of the viewport is enough and the model is left alone.
void TrackPickerPage::toggle(const QString& id) {
    if (existingIds_.contains(id)) return;
    ticked_.toggle(id);
    list_->viewport()->update();
    refreshDone();
}

// Filters the full library each time, not the last result, so shortening the query brings tracks
// back. Ticks are kept by id and are not touched: a track ticked under one query is still handed
// over after searching for another.
void TrackPickerPage::setQuery(const QString& query) {
    filtered_ = filterPickerTracks(libraryTracks_, query);
    model_->setCount(int(filtered_.size()));
}

void TrackPickerPage::refreshDone() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    done_->setText(t.doneWithCount(ticked_.size()));
    // Disabled at zero, so a click cannot confirm an empty pick.
    done_->setEnabled(ticked_.size() > 0);
    done_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                        "font-size: 15px; font-weight: 700; padding: 8px 10px; }")
                             .arg((ticked_.size() > 0 ? skin.accent : skin.textMuted).name()));
}

// Static and given everything by value, because the page may be destroyed during the wait; the
// QPointer is null then and the dismiss is skipped. The page closes after the callback's task has
// finished, or at once when there is no callback.
QCoro::Task<> TrackPickerPage::confirm(QPointer<TrackPickerPage> page, Confirm onConfirm, QStringList ids) {
    if (onConfirm) {
        auto confirming = onConfirm(std::move(ids));
        co_await confirming;
    }
    if (page) page->dismiss();
}

void LibraryPickerPage::dismiss() {
    // Deletion is deferred to the event loop, so a second call can still arrive after the first;
    // the flag makes it do nothing.
    if (closed_) return;
    closed_ = true;
    hide();
    // Deferred because the call can come from the click of a child button, which must not be
    // deleted inside its own signal.
    deleteLater();
}

void LibraryPickerPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), SkinScope::of(this).background);
}

void LibraryPickerPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return dismiss();
    OverlayEntry::keyPressEvent(event);
}

FolderPickerPage::FolderPickerPage(LibraryFolders folders, QSet<QString> existingIds, Pick onPick, QWidget* parent)
    : LibraryPickerPage(parent), folders_(std::move(folders)), existingIds_(std::move(existingIds)), onPick_(std::move(onPick)) {
    setObjectName(QStringLiteral("folderPickerPage"));
    const AppLocalizations& t = AppLocalizations::of(parent ? parent : this);
    const PlayerSkin& skin = SkinScope::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    auto* header = new QHBoxLayout;
    auto* close = pickerCloseButton(this, skin, t);
    connect(close, &QAbstractButton::clicked, this, &FolderPickerPage::dismiss);
    header->addWidget(close);
    header->addWidget(pickerTitle(this, t.chooseFolder(), skin), 1);
    header->addSpacing(40);  // as wide as the cross: the title stays centred
    column->addLayout(header);
    model_ = new PickerRowsModel(this);
    list_ = pickerList(this, model_, [this](QPainter& p, const QRectF& frame, int row) {
        if (row < 0 || row >= folders_.folderPaths.size()) return;
        const QString& folder = folders_.folderPaths[row];
        const QList<playback::Track> tracks = folders_.tracksByFolder.value(folder);
        // Counted anew on each paint with the same function choose uses, so a row with a muted
        // plus icon is one that choose refuses.
        const qsizetype fresh = newTrackCount(tracks, existingIds_);
        const PlayerSkin& s = SkinScope::of(this);
        p.setPen(QPen(pickerAlpha(s.border, 0.3), 1));
        p.setBrush(s.surface);
        p.drawRoundedRect(frame, 12, 12);
        MaterialIcons::paint(p, icons::folderOutlined, QRectF(frame.left() + 12, frame.center().y() - 13, 26, 26),
                             s.accent);
        MaterialIcons::paint(p, kAddCircleOutlineIcon, QRectF(frame.right() - 38, frame.center().y() - 13, 26, 26),
                             fresh > 0 ? s.accent : s.textMuted);
        // 50 px on the left is the 12 px margin, the 26 px icon and a 12 px gap; on the right it
        // is the 38 px up to the plus icon and the same gap. A frame of 375 px leaves 275 for the
        // text.
        const QRectF text(frame.left() + 50, frame.top(), frame.width() - 50 - 50, frame.height());
        pickerTwoLines(p, text, folderRowTitle(folder), s.textPrimary,
                     folderRowSubtitle(AppLocalizations::of(this), tracks.size(), fresh), s.textSecondary, font());
    });
    list_->setObjectName(QStringLiteral("folderPickerList"));
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    column->addWidget(list_, 1);
    model_->setCount(int(folders_.folderPaths.size()));
}

// Rows out of range, such as the -1 of an invalid index, are refused too. True means the folder
// was acceptable, even if no callback was given. The pick runs detached, and unlike confirm
// nothing here closes the page afterwards.
bool FolderPickerPage::choose(int row) {
    if (row < 0 || row >= folders_.folderPaths.size()) return false;
    const QString folder = folders_.folderPaths[row];
    if (newTrackCount(folders_.tracksByFolder.value(folder), existingIds_) == 0) return false;
    if (onPick_) startDetached(onPick_(folder), "adding a library folder to the playlist");
    return true;
}

}  // namespace torvelina::library
