#pragma once
// The playlist page's two library pickers, full pages over the window. The track picker lists
// the library's tracks with a search field; tracks the playlist holds show a check mark and
// cannot be ticked; "Done (n)" hands the ticked ids over in the order they were ticked, then
// closes. The folder picker lists the folders holding library tracks, each with its count of
// tracks and of new ones; a folder without new tracks cannot be chosen. Both work on what they
// were given when opened; the cross closes them without adding anything.

#include "app/core/navigation/overlay_layer.h"
#include "app/features/library/presentation/utils/playlist_picker_rules.h"
#include "app/features/playback/domain/entities/track.h"

#include <QCoroTask>
#include <QSet>

#include <functional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace torvelina {
class IconButton;
}

namespace torvelina::library {

class PickerRowsModel;

// A page of its own over the window, on the skin's background; the cross or Escape closes it.
class LibraryPickerPage : public OverlayEntry {
    Q_OBJECT
public:
    using OverlayEntry::OverlayEntry;
    void dismiss() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool closed_ = false;
};

class TrackPickerPage : public LibraryPickerPage {
    Q_OBJECT
public:
    using Confirm = std::function<QCoro::Task<>(QStringList)>;
    TrackPickerPage(QList<playback::Track> libraryTracks, QSet<QString> existingIds, Confirm onConfirm,
                    QWidget* parent = nullptr);

    void toggle(const QString& id);
    void setQuery(const QString& query);
    const TickedTracks& ticked() const { return ticked_; }
    const QList<playback::Track>& filteredTracks() const { return filtered_; }
    QPushButton* doneButton() const { return done_; }
    QListView* list() const { return list_; }
    QLineEdit* searchField() const { return search_; }

private:
    void refreshDone();
    static QCoro::Task<> confirm(QPointer<TrackPickerPage> page, Confirm onConfirm, QStringList ids);

    QList<playback::Track> libraryTracks_;
    QSet<QString> existingIds_;
    Confirm onConfirm_;
    TickedTracks ticked_;
    QList<playback::Track> filtered_;
    IconButton* close_ = nullptr;
    QPushButton* done_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListView* list_ = nullptr;
    PickerRowsModel* model_ = nullptr;
};

class FolderPickerPage : public LibraryPickerPage {
    Q_OBJECT
public:
    using Pick = std::function<QCoro::Task<>(QString)>;
    FolderPickerPage(LibraryFolders folders, QSet<QString> existingIds, Pick onPick, QWidget* parent = nullptr);

    // Runs the pick of the folder at `row`, unless it has no new tracks; false then.
    bool choose(int row);
    const LibraryFolders& folders() const { return folders_; }
    QListView* list() const { return list_; }

private:
    LibraryFolders folders_;
    QSet<QString> existingIds_;
    Pick onPick_;
    QListView* list_ = nullptr;
    PickerRowsModel* model_ = nullptr;
};

}  // namespace torvelina::library
