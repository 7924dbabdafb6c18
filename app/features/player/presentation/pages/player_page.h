#pragma once
// The player section: the current artwork (or a station's radar), the title block with its album
// link and the favourite button (or the station's live-air line), the seek bar, the transport
// controls and the volume bar. Side by side when its area is at least 600 wide and wider than
// high, else one column, compact below 700 high. A vertical drag on the artwork sets the volume
// (an overlay shows it), a fling changes the track, a long press opens the cover sheet. It follows
// the player only while shown, and tells each new playback error once. Above it all the header
// with the queue position and the menu; under the controls the sleep timer and schedule bars.

#include "app/features/playback/domain/entities/player_state.h"
#include "app/features/player/domain/player_page_layout.h"
#include "app/features/player/domain/player_page_rules.h"
#include "app/features/player/domain/volume_gesture.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace torvelina {
class BlurredAlbumBackground;
}  // namespace torvelina

namespace torvelina::player {

class AlbumArtWidget;
class NowPlayingEqMonitor;
class NowPlayingFormatBar;
class PlayerActionButton;
class PlayerControls;
class PlayerHeader;
class PlayerMenu;
class PlayerTimerBar;
struct PlayerMenuRowSpec;
class ProgressSlider;
class SpectralVisualizer;
class TrackInfo;
class VolumeOverlay;
class VolumeSlider;

class PlayerPage : public QWidget {
    Q_OBJECT
public:
    explicit PlayerPage(ProviderContainer* container, QWidget* parent = nullptr);
    ~PlayerPage() override;

    const PlayerPageLayout& pageLayout() const { return layout_; }
    AlbumArtWidget* albumArt() const { return art_; }
    VolumeOverlay* volumeOverlay() const { return overlay_; }
    TrackInfo* trackInfo() const { return trackInfo_; }
    PlayerActionButton* favoriteButton() const { return favorite_; }
    ProgressSlider* progress() const { return progress_; }
    NowPlayingFormatBar* formatBar() const { return formatBar_; }
    SpectralVisualizer* spectrum() const { return spectrum_; }
    PlayerControls* controls() const { return controls_; }
    VolumeSlider* volumeSlider() const { return volume_; }
    NowPlayingEqMonitor* eqMonitor() const { return eqMonitor_; }
    PlayerHeader* header() const { return header_; }
    PlayerMenu* headerMenu() const { return menu_; }
    PlayerActionButton* addButton() const { return add_; }
    PlayerTimerBar* sleepBar() const { return sleepBar_; }
    PlayerTimerBar* scheduleBar() const { return scheduleBar_; }
    const VolumeGesture& volumeGesture() const { return gesture_; }
    // Whether the page follows the providers (while it is shown).
    bool following() const { return player_.active(); }
    // How many error messages the page has shown.
    int errorsShown() const { return errorsShown_; }

    // The album action of the title block: the current track's album in the library.
    void openCurrentAlbum();
    // A fling on the artwork: the next (+1) or previous (-1) track or station.
    void swipeTrack(int direction);
    // The header's menu, below its button.
    void openMenu();
    // Asks the library to show the current track in its folder.
    void showInFolder();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void unfollow();
    void onPlayer(const playback::PlayerState& state);
    void refresh();
    void refreshTimeline();
    void refreshSpectrum();
    void refreshFavorite();
    void refreshOverlay();
    void refreshHeader();
    void refreshBars();
    QList<PlayerMenuRowSpec> menuRows() const;
    void menuChosen(int item);
    void arrange();
    void showError(const QString& message);
    bool currentIsRadio() const;
    // The current station's list to step through, when it holds two or more stations.
    bool stationCycling() const;
    void switchStation(int step);

    ProviderContainer* container_;
    playback::PlayerState state_;
    ErrorOnce errors_;
    int errorsShown_ = 0;
    PlayerPageLayout layout_;
    bool arranged_ = false;
    VolumeGesture gesture_;

    BlurredAlbumBackground* background_;
    QWidget* content_;
    AlbumArtWidget* art_;
    VolumeOverlay* overlay_;
    QWidget* titleRow_;
    TrackInfo* trackInfo_;
    PlayerActionButton* favorite_;
    QWidget* favoriteSpacer_;
    QWidget* radioBlock_;
    QLabel* radioTitle_;
    PlayerActionButton* radioFavorite_;
    QLabel* liveLine_;
    NowPlayingFormatBar* formatBar_;
    ProgressSlider* progress_;
    SpectralVisualizer* spectrum_;
    PlayerControls* controls_;
    VolumeSlider* volume_;
    NowPlayingEqMonitor* eqMonitor_;
    QWidget* divider_;
    PlayerHeader* header_;
    PlayerMenu* menu_;
    PlayerActionButton* add_;
    QWidget* addSpacer_;
    PlayerTimerBar* sleepBar_;
    PlayerTimerBar* scheduleBar_;

    Subscription player_;
    Subscription skin_;
    Subscription ring_;
    Subscription library_;
    Subscription radio_;
    Subscription format_;
    Subscription sleepTimer_;
    Subscription schedule_;
    Subscription settings_[5];
};

}  // namespace torvelina::player
