#pragma once
// The library's tracks tab: a search field that searches on every keystroke with the count of
// the displayed tracks, the LOVE and format chips, the list of 90-pixel rows, the alphabet bar
// beside it and a button that brings the current track back into view. A click on a row plays
// the list as shown from that row and keeps the library on screen. The header folds away while
// the user scrolls down past 90 pixels and comes back on any upward scroll.

#include "app/features/library/domain/library_state.h"
#include "app/features/library/domain/sort_order.h"
#include "app/shared/alphabet/alphabet_index.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPropertyAnimation;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace torvelina {
class AlphabetIndexBar;
class IconButton;
}  // namespace torvelina

namespace torvelina::library {

class TrackListView;
class UserScrollWatch;

inline constexpr int kTracksRowHeight = 90;
inline constexpr int kHeaderHideAfter = 90;

// "MP3", "FLAC", "WAV", "DSD" ... from the file's extension; .dsf and .dff are "DSD". Local
// paths are taken whole, so a "#" in a file name keeps its extension.
QString formatChipLabel(const QString& filePath);
// The rows a format chip leaves.
QList<playback::Track> filterByFormat(const QList<playback::Track>& tracks, const std::optional<QString>& chip);
// The last piece of a path, and the name of the folder holding it. Library paths are POSIX: only
// "/" separates, a backslash is part of a name. A drive-letter path (from imported data) also
// splits at backslashes.
QString fileNameOfPath(const QString& path);
QString folderNameOfPath(const QString& path);
// The index letters' labels for a sort; none where the sort has no letters.
std::optional<QStringList> alphabetLabelsFor(SortType sort, const QList<playback::Track>& rows);
// Where "back to current" scrolls: the row one below the top, within the list.
int backToCurrentOffset(int row, int maxOffset);
// Whether any part of `row` lies in the viewport.
bool rowInView(int row, int offset, int viewportHeight);

class TracksTab : public QWidget {
    Q_OBJECT
public:
    // `openOptions` opens the options sheet of a track (a long press, the Menu key).
    TracksTab(ProviderContainer* container, std::function<void(const playback::Track&)> openOptions,
              QWidget* parent = nullptr);
    ~TracksTab() override;

    void setLibraryState(const LibraryState& state);
    TrackListView* list() const { return list_; }
    const QList<playback::Track>& rows() const;
    QLineEdit* searchField() const { return search_; }
    QLabel* countLabel() const { return count_; }
    AlphabetIndexBar* alphabetBar() const { return alphabet_; }
    IconButton* backToCurrentButton() const { return backToCurrent_; }
    QWidget* header() const { return header_; }
    const std::optional<QString>& formatFilter() const { return formatFilter_; }
    void chooseFormat(const QString& chip);
    int currentRowIndex() const { return currentRow_; }
    bool headerHidden() const { return headerHidden_; }
    void scrollBackToCurrent();
    // Whether the back-to-current button showed just before the current row last moved: the
    // old current row was out of view, so the list may follow the new one.
    bool userScrolling() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyLibraryState(const LibraryState& state);
    void rebuildRows();
    void refreshTexts();
    void refreshChips();
    void refreshCount();
    void refreshCurrent();
    void updateBackToCurrent();
    void updateHeader(int offset);
    void placeOverlays();
    void playFrom(int row);

    ProviderContainer* container_;
    std::function<void(const playback::Track&)> openOptions_;
    LibraryState state_;
    // A library that came while the tab was hidden, taken when it is shown: the sorted list the
    // rows show is a copy of every track.
    std::optional<LibraryState> hiddenState_;
    std::optional<QString> formatFilter_;
    std::optional<QString> markedId_;
    std::optional<QString> currentId_;
    int currentRow_ = -1;
    bool headerHidden_ = false;
    int lastOffset_ = 0;
    QWidget* header_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* count_ = nullptr;
    IconButton* clear_ = nullptr;
    QList<QPushButton*> chips_;
    QWidget* body_ = nullptr;
    TrackListView* list_ = nullptr;
    QWidget* nothingFound_ = nullptr;
    AlphabetIndexBar* alphabet_ = nullptr;
    IconButton* backToCurrent_ = nullptr;
    QPointer<QPropertyAnimation> scrollGlide_;
    Subscription player_;
    Subscription marked_;
    Subscription alphabetVisible_;
    bool alphabetAllowed_ = true;
    UserScrollWatch* scrollWatch_ = nullptr;
};

}  // namespace torvelina::library
