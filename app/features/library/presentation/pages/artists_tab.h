#pragma once
// The library's artists tab: one row per artist (exact, case-sensitive artist texts) with the
// artist's initial, name and counts, or one artist opened in place under a bar with a back
// button and a play-all button. The opened artist follows its name: when the artist leaves the
// library the list shows, and the artist opens again if it comes back.

#include "app/features/library/domain/library_state.h"
#include "platform/state/provider_container.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStackedWidget>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QLabel;

namespace torvelina::library {

class InitialCircle;
class OpenedListHeader;
class TrackListView;

inline constexpr int kArtistRowHeight = 76;

// The artist's first character (a whole code point, never half a surrogate pair) in upper case;
// "?" for an empty name.
QString artistInitial(const QString& name);

class ArtistRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setArtists(QList<ArtistInfo> artists);
    const QList<ArtistInfo>& artists() const { return artists_; }
    const ArtistInfo& artist(int row) const { return artists_[row]; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<ArtistInfo> artists_;
};

class ArtistRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ArtistRowDelegate(const ArtistRowsModel* model, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ArtistRowsModel* model_;
};

class ArtistsTab : public QStackedWidget {
    Q_OBJECT
public:
    // `openOptions` opens a track's options sheet with its default hide entry.
    ArtistsTab(ProviderContainer* container, std::function<void(const playback::Track&)> openOptions,
               QWidget* parent = nullptr);
    ~ArtistsTab() override;

    void setLibraryState(const LibraryState& state);
    void openArtist(const QString& name);
    void closeArtist();
    const std::optional<QString>& openArtistName() const { return openName_; }
    bool artistShown() const { return currentWidget() == contents_; }

    QListView* artistList() const { return list_; }
    ArtistRowsModel* artistRows() const { return rows_; }
    OpenedListHeader* artistHeader() const { return header_; }
    TrackListView* artistTracks() const { return tracks_; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void refreshTexts();
    void playArtistFrom(int row, bool openPlayer);

    ProviderContainer* container_;
    std::function<void(const playback::Track&)> openOptions_;
    LibraryState state_;
    std::optional<QString> openName_;
    QListView* list_ = nullptr;
    ArtistRowsModel* rows_ = nullptr;
    QLabel* nothing_ = nullptr;
    QWidget* contents_ = nullptr;
    OpenedListHeader* header_ = nullptr;
    InitialCircle* initial_ = nullptr;
    TrackListView* tracks_ = nullptr;
};

}  // namespace torvelina::library
