#pragma once
// The one live equalizer of the application. It loads the stored desktop document and the saved
// effect settings, compiles the document at the stream's rate, hands every compiled plan to both
// output paths (the media player's filter chain and gain; the native engine's effect graph) and
// saves it, follows the rate the native engine reports, and carries out the screen's document,
// preset and effect operations. Failures become a text in the state, not a failed operation.
// The player's hearing contour rides on every plan both paths get, after the document's own
// sections and whether or not the document is on; the state's plan stays the document's.
//
// Document operations that arrive while the stored document is being loaded wait until the load
// has ended and then run in arrival order, so an early edit is made to the stored document rather
// than lost under it. Of two applications that overlap, the later one wins: the earlier one stops
// at its next step and changes nothing more. UI thread only.

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preferences_store.h"
#include "app/features/eq/data/user_eq_presets_store.h"
#include "app/features/eq/domain/eq_plan_compiler.h"
#include "app/features/eq/presentation/providers/eq_outputs.h"
#include "app/features/eq/presentation/providers/eq_state.h"
#include "app/l10n/app_localizations.h"

#include "platform/state/clock.h"
#include "platform/state/generation_counter.h"
#include "platform/state/notifier.h"
#include "platform/state/subscription.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <coroutine>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace torvelina {

class EqController final : public Notifier<EqState> {
public:
    static constexpr const char* kNoUserPresetStore =
        "EQ presets: there is no preset store without the preferences";

    struct Dependencies {
        std::shared_ptr<EqDocumentStore> documents;           // required
        std::shared_ptr<EqMediaPlayerFilter> mediaPlayer;     // required
        std::shared_ptr<EqNativeEngine> engine;               // none: no native path, no rate tracking
        std::shared_ptr<PreferencesStore> preferences;        // none: defaults, nothing stored
        std::shared_ptr<eq::UserEqPresetsStore> userPresets;  // none without preferences
        Clock* clock = nullptr;                               // for new node ids; the system clock when none
        // The player's hearing contour (Hz -> dB, empty while off), replaying the latest; the
        // default stream never delivers: no contour.
        Stream<std::map<int, double>> hearingContour;
    };

    // Reads the saved settings, follows the engine and starts the load (not awaited).
    static std::shared_ptr<EqController> create(Dependencies dependencies);

    // Completes when the start-up load has ended (never with an error).
    QCoro::Task<> loaded();

    // ---- The effect settings the native engine gets, from the current state.
    native_audio::DynamicEqBandSettings dynamicSettings() const;
    native_audio::WidebandCompressorSettings compressorSettings() const;
    native_audio::BassSettings bassSettings() const;
    native_audio::CrystalSettings crystalSettings() const;
    native_audio::ReverbSettings reverbSettings() const;

    // ---- Nodes of the document (the free-curve editor).
    // A peak node placed so that the whole curve passes through `gainDb` at `frequencyHz`; heard
    // with the next commitNodes. Returns its id at once.
    QString addNode(double frequencyHz, double gainDb, double quality = 1.0);
    QCoro::Task<> deleteNode(QString id);
    QCoro::Task<> toggleNodeBypass(QString id);
    QCoro::Task<> changeNodeType(QString id, eq::EqFilterType type);
    struct NodePreview {
        QString id;
        std::optional<double> frequencyHz{};
        std::optional<double> gainDb{};
        std::optional<double> quality{};
        std::optional<double> shelfSlope{};
    };
    void previewNode(const NodePreview& preview);
    // Dragging a correction node on the curve: the whole curve follows the pointer.
    void previewGraphNode(const QString& id, double frequencyHz, double targetGainDb);
    QCoro::Task<> commitNodes();

    // ---- The document and presets.
    QCoro::Task<> setEnabled(bool enabled);
    QCoro::Task<> reset();
    QCoro::Task<> applyBuiltinPreset(QString presetId);
    QCoro::Task<> applyUserPreset(eq::EqDocument preset);
    // True when saved under the trimmed name; false for an empty or reserved name; fails when no
    // preset store exists or the store could not write, with the reason.
    QCoro::Task<Result<bool>> saveUserPreset(QString name);
    QCoro::Task<> deleteUserPreset(QString name);
    QList<eq::EqDocument> userPresets() const;

    // Asks the engine once for the native path, so the live spectrum is there.
    QCoro::Task<> ensureSpectrumAnalyzer();

    // ---- Effects (eq_controller_effects.cpp): previews change only the state; commits and
    // switches store the value and rebuild the native graph. A graph change that fails is a text
    // in the state; an operation that stores its value first fails when the store refuses it.
    void previewDynamicEqAmount(double amount);
    QCoro::Task<Result<void>> commitDynamicEqAmount(double amount);
    QCoro::Task<> setDynamicEqEnabled(bool enabled);
    void previewCompressorAmount(double amount);
    QCoro::Task<Result<void>> commitCompressorAmount(double amount);
    QCoro::Task<> setCompressorEnabled(bool enabled);
    void previewBassAmount(double amount);
    QCoro::Task<Result<void>> commitBassAmount(double amount);
    QCoro::Task<> setBassEnabled(bool enabled);
    void previewCrystalAmount(double amount);
    QCoro::Task<Result<void>> commitCrystalAmount(double amount);
    QCoro::Task<> setCrystalEnabled(bool enabled);
    void previewReverbAmount(double amount);
    QCoro::Task<Result<void>> commitReverbAmount(double amount);
    QCoro::Task<> setReverbEnabled(bool enabled);
    QCoro::Task<Result<void>> setReverbPreset(ReverbPreset preset);
    QCoro::Task<Result<void>> setReverbDecay(ReverbDecay decay);
    void previewFixedGainDb(double gainDb);
    QCoro::Task<Result<void>> commitFixedGainDb(double gainDb);
    QCoro::Task<> setFixedGainEnabled(bool enabled);
    QCoro::Task<Result<void>> setPeakGuardEnabled(bool enabled);

    // The media player's gain for a compiled plan of the document.
    static double mediaPlayerGainDb(const eq::EqDocument& document, const eq::EqPlan& plan);
    // What the native engine runs of a compiled plan, with the current effect values.
    static eq::EqPlan runtimePlan(const eq::EqPlan& plan, const eq::EqDocument& document,
                                  const EqEffectValues& effects);

    explicit EqController(Dependencies dependencies);

protected:
    void onDispose() override;

private:
    // Suspends a document operation while the stored document is being loaded; it resumes in
    // arrival order once the load has ended (or the controller was disposed).
    class LoadGate {
    public:
        explicit LoadGate(EqController* controller) : controller_(controller) {}
        bool await_ready() const noexcept { return !controller_->holding(); }
        void await_suspend(std::coroutine_handle<> waiting) {
            controller_->held_.push_back([waiting] { waiting.resume(); });
        }
        void await_resume() const noexcept {}

    private:
        EqController* controller_;
    };

    // ---- Start-up (eq_controller.cpp).
    void followEngine();
    void onEngineState(const NativeState& state);
    QCoro::Task<> load();
    void releaseHeldOperations();
    bool holding() const;
    // Awaited first by every document operation: suspends while the load runs.
    LoadGate untilLoaded();
    // A synchronous document operation runs now, or after the load when one is running.
    void runOrHold(std::function<void()> operation);

    // ---- Applying plans.
    QCoro::Task<> apply(bool save = true);
    Result<eq::EqPlan> compileCurrent(double sampleRateHz);
    Result<eq::EqPlan> appliedOrCompiled();
    native_audio::NativeDspInputs nativeInputs(const eq::EqPlan& runtime) const;
    // What a path plays of a plan: the plan with the hearing contour; the plan alone (and the
    // failure logged) when the contour cannot be compiled.
    eq::EqPlan heardPlan(const eq::EqPlan& plan) const;
    void onHearingContour(const std::map<int, double>& contourDb);
    QCoro::Task<Result<void>> reconfigureRuntimeDsp(bool activate);
    // The text of a failed reconfiguration; none when it went through.
    QCoro::Task<std::optional<QString>> reconfigureFailure(bool activate);
    QCoro::Task<Result<void>> restoreDesiredRuntimeGraph();
    QCoro::Task<> recompileForSampleRate(qint64 rateHz);

    // ---- Document editing (eq_controller_document.cpp).
    void setDocument(eq::EqDocument document);
    QCoro::Task<> setDocumentAndApply(std::function<std::optional<eq::EqDocument>()> change);
    void addNodeNow(const QString& id, double frequencyHz, double gainDb, double quality);
    void previewNodeNow(const NodePreview& preview);
    void previewGraphNodeNow(const QString& id, double frequencyHz, double targetGainDb);

    // ---- Effects (eq_controller_effects.cpp).
    enum class Busy { graph, applying };  // isDynamicEqTransitioning, isApplying
    using Text = QString (AppLocalizations::*)() const;
    using EffectChange = std::function<void(EqEffectValues&)>;
    struct Switch {
        bool EqEffectValues::*flag;
        const PreferenceKey* key;
        Text errorText;
        Busy busy;
    };
    struct SectionAmount {
        double EqEffectValues::*amount;
        bool EqEffectValues::*flag;
        const PreferenceKey* key;
        Text errorText;
        Text savedLaterText;
    };
    QCoro::Task<> switchEffect(Switch effect, bool on);
    QCoro::Task<Result<void>> commitSectionAmount(SectionAmount effect, double amount);
    QCoro::Task<Result<void>> commitReverbValue(EffectChange change, EffectChange restore,
                                                const PreferenceKey* key, PreferencesStore::Value stored,
                                                Text errorText, Text savedLaterText);
    QCoro::Task<> configureDynamicEqGraph(Text errorText);
    // Puts the remembered value back and rebuilds the graph without starting the native path.
    QCoro::Task<> rollBack(EffectChange restore);
    QCoro::Task<bool> sourceTakesNativeDsp();
    // Nothing without a preferences store; fails ("Bad state: Preferences: <key> was not written")
    // when the store refuses the write.
    Result<void> storePreference(const PreferenceKey& key, const PreferencesStore::Value& value);
    static EqState::Changes busy(Busy which, bool on);
    static QString textOf(Text text);

    void publish(const EqState::Changes& changes) { setState(state().copyWith(changes)); }
    // One effect value changed in the current values; the error (or notice) is cleared.
    void updateEffects(const EffectChange& change);

    Dependencies deps_;
    const eq::EqPlanCompiler compiler_{};
    Subscription dynamicEqActive_;
    Subscription engineStates_;
    Subscription hearingContour_;
    std::map<int, double> hearingContourDb_;
    std::int64_t planGeneration_ = 0;
    GenerationCounter applyGeneration_;
    std::int64_t nodeSerial_ = 0;
    bool spectrumRequested_ = false;
    qint64 lastRecompiledRateHz_ = 0;
    bool recompiling_ = false;
    bool saveWanted_ = false;
    // Document operations (and resumptions of waiting ones) held while the load runs, in order.
    std::deque<std::function<void()>> held_;
};

}  // namespace torvelina
