#pragma once
// The "ON AIR" panel that heads the signal path pane while a live stream plays on the native
// engine: the stream's state word, the engine's error when it gave up, the reserve gauge, the
// intake figures and the stall count.

#include "app/features/engine/domain/dynamic_audio_state.h"
#include "app/features/radio/domain/live_intake_snapshot.h"
#include "app/l10n/app_localizations.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace torvelina {

namespace radio {
class LiveBufferGauge;
class LiveIntakeLine;
}  // namespace radio

// The localized word for a live state: "building reserve", "gave up", ...
QString liveStateLabel(const AppLocalizations& texts, native_audio::LiveState state);
// The intake figures of the engine's live stream.
radio::LiveIntakeSnapshot liveIntakeSnapshot(const native_audio::DynamicAudioState& engine);

// What the panel shows of the engine's report, which changes with every poll while it plays.
struct LiveOnAirFacts {
    native_audio::LiveState state = native_audio::LiveState::off;
    std::optional<QString> error;
    qint64 stallCount = 0;
    radio::LiveIntakeSnapshot intake;  // the reserve too
    bool operator==(const LiveOnAirFacts&) const = default;
};
LiveOnAirFacts liveOnAirFacts(const native_audio::DynamicAudioState& engine);

class LiveOnAirPanel : public QWidget {
    Q_OBJECT
public:
    explicit LiveOnAirPanel(QWidget* parent = nullptr);
    void present(const native_audio::DynamicAudioState& engine);
    // Driving mode keeps the reserve gauge grey and still.
    void setDrivingMode(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();

    LiveOnAirFacts shown_ = liveOnAirFacts({});
    QLabel* title_;
    QLabel* state_;
    QLabel* error_;
    radio::LiveBufferGauge* gauge_;
    radio::LiveIntakeLine* intake_;
    QLabel* stalls_;
};

}  // namespace torvelina
