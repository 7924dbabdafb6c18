#pragma once
// The library's folders tab: the folder tree one level at a time, sub-folders first, then the
// level's own tracks in the folder sort. A header names the level with its counts, an up button
// and a button that plays the whole folder with its sub-folders, starting at the song last
// started in it. A click on a track plays its level as shown (or the whole tree with
// continue-across-folders) and remembers it as the folder's resume song. Each level keeps its
// own scroll offset; a level that is opened shows from its top. The tab also brings a track's row
// into view for a reveal, and follows the playing track when the user is not busy with the list.

#include "app/features/library/domain/library_state.h"
#include "app/features/library/presentation/utils/folder_level.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace torvelina {
class ElidedLabel;
class IconButton;
}  // namespace torvelina

namespace torvelina::library {

class FolderLevelView;
class UserScrollWatch;

// No folder following for this long after a track was tapped in the tab.
inline constexpr qint64 kFolderFollowQuietMs = 3000;

class FoldersTab : public QWidget {
    Q_OBJECT
public:
    using OpenOptions = std::function<void(const playback::Track&)>;
    using Clock = std::function<QDateTime()>;

    FoldersTab(ProviderContainer* container, OpenOptions openOptions, QWidget* parent = nullptr);
    ~FoldersTab() override;

    void setLibraryState(const LibraryState& state);
    // Opens a level (none: the root), shown from its top.
    void openFolder(const std::optional<QString>& path);
    const std::optional<QString>& openFolderPath() const { return openPath_; }
    // The level's parent (the root for a top-level folder).
    void goUp();
    // Plays everything at and below the level, from the folder's resume song.
    void playWholeFolder();
    void playTrack(int track);

    // Marks the row of `trackPath` and brings it into view once the list is laid out.
    void revealTrack(const QString& trackPath);
    // Scrolls to the revealed row: first by estimate, then exactly with the row a fifth below
    // the top; clears the reveal. Completes when done.
    QCoro::Task<> bringRevealedRowIntoView();
    // Scrolls to the new current track unless the user just tapped a track here, is scrolling,
    // or its row is at least partly visible.
    void followPlaying(const QString& trackId);

    void setClock(Clock clock) { clock_ = std::move(clock); }

    FolderLevelView* list() const { return list_; }
    QLabel* countLabel() const { return count_; }
    ElidedLabel* titleLabel() const { return title_; }
    IconButton* upButton() const { return up_; }
    IconButton* playButton() const { return play_; }
    QLabel* nothingLabel() const { return nothing_; }
    const FolderLevel& level() const { return level_; }
    int revealRowIndex() const { return revealRow_; }
    const std::optional<QString>& revealPath() const { return revealPath_; }
    bool userScrolling() const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void dropLevel();
    void rebuildIfStale();
    void refreshHeader();
    void refreshTexts();
    QString levelKey() const;
    void animateTo(int offset, int durationMs);
    static QCoro::Task<> playDeep(QPointer<FoldersTab> tab, ProviderContainer* container, QList<playback::Track> deep,
                                  std::optional<QString> folderPath);

    ProviderContainer* container_;
    OpenOptions openOptions_;
    Clock clock_ = [] { return QDateTime::currentDateTime(); };
    LibraryState state_;
    FolderLevel level_;
    // A library that comes while the tab is hidden empties the level: its folder tree, a copy
    // of every track, is made when the tab is shown.
    bool levelStale_ = false;
    std::optional<QString> openPath_;
    std::optional<QString> revealPath_;
    int revealRow_ = -1;
    std::optional<QDateTime> lastTapAt_;
    QHash<QString, int> offsets_;
    bool restoring_ = false;
    bool continueAcross_ = false;
    QWidget* header_ = nullptr;
    IconButton* up_ = nullptr;
    QLabel* icon_ = nullptr;
    ElidedLabel* title_ = nullptr;
    QLabel* count_ = nullptr;
    IconButton* play_ = nullptr;
    FolderLevelView* list_ = nullptr;
    QLabel* nothing_ = nullptr;
    UserScrollWatch* scrollWatch_ = nullptr;
    Subscription player_;
    Subscription marked_;
    Subscription continueAcrossSub_;
};

}  // namespace torvelina::library
