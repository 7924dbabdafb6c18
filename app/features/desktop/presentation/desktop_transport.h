#pragma once
// The strip along the bottom of the desktop home, 100 pixels high: what plays (cover, title,
// artist), the previous, play/pause and next buttons, the timeline (the waveform seek bar
// between two time readouts) and the volume. It keeps no state of its own: the shell hands it
// the player's state and the actions to call whenever these change. Narrow windows drop the
// track info and the volume; on the player page only the timeline shows.

#include "app/features/playback/domain/entities/player_state.h"
#include "app/features/radio/domain/radio_station.h"

#include <QImage>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace torvelina {

class IconButton;
class TransportTimeReadout;
class ProviderContainer;
class TransportTrackInfo;
class TransportVolume;
class WaveformSeekBar;
class DesktopWaveformService;

class DesktopTransport : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 100;

    struct Inputs {
        playback::PlayerState state;
        std::optional<radio::RadioStation> station;  // the current track's station, when the radio knows it
        ProviderContainer* logos = nullptr;          // where the station's logo is found; none: its badge
        bool onPlayerPage = false;
        bool canGoNext = false;
        bool canGoPrevious = false;
        std::function<void()> openPlayer;
        std::function<void()> previous;
        std::function<void()> playPause;
        std::function<void()> next;
        std::function<void(std::chrono::microseconds)> seek;
        std::function<void(double)> volume;
    };

    // The seek bar loads its waveforms from `waveforms`; without one it draws none.
    explicit DesktopTransport(DesktopWaveformService* waveforms = nullptr, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return inputs_; }

    TransportTrackInfo* trackInfo() const { return trackInfo_; }
    IconButton* previousButton() const { return previous_; }
    IconButton* playPauseButton() const { return playPause_; }
    IconButton* nextButton() const { return next_; }
    WaveformSeekBar* seekBar() const { return seekBar_; }
    TransportTimeReadout* positionReadout() const { return positionReadout_; }
    TransportTimeReadout* durationReadout() const { return durationReadout_; }
    TransportVolume* volume() const { return volume_; }

    QSize sizeHint() const override { return {1000, kHeight}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the background is drawn from.
    struct BackgroundKey {
        QSize size;
        qreal devicePixelRatio = 0;
        QRgb surface = 0, background = 0, border = 0, accent = 0;
        bool operator==(const BackgroundKey&) const = default;
    };
    static QImage paintedBackground(const BackgroundKey& key);
    // The whole seconds the readouts were last worded for.
    struct ShownTimes {
        bool live = false;
        std::chrono::seconds position{0}, duration{0};
        bool operator==(const ShownTimes&) const = default;
    };

    void refresh();
    // The readouts and the seek bar: what a position tick changes.
    void refreshTimeline();
    bool movesOnlyTheTimeline(const Inputs& next) const;
    void restyle();
    void layOut();

    Inputs inputs_;
    TransportTrackInfo* trackInfo_;
    IconButton* previous_;
    IconButton* playPause_;
    IconButton* next_;
    TransportTimeReadout* positionReadout_;
    WaveformSeekBar* seekBar_;
    TransportTimeReadout* durationReadout_;
    TransportVolume* volume_;
    std::optional<ShownTimes> shownTimes_;
    BackgroundKey backgroundKey_;
    QImage background_;
};

}  // namespace torvelina
