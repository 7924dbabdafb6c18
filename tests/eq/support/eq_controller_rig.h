#pragma once
// The equalizer controller over fakes of its outputs, on a manual clock. Every output records
// what it was handed; a scripted call waits on the clock and may fail, so tests decide in which
// order overlapping steps finish.

#include "app/core/localization/l10n.h"
#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preferences_store.h"
#include "app/features/eq/data/user_eq_presets_store.h"
#include "app/features/eq/presentation/providers/eq_controller.h"

#include "platform/state/manual_clock.h"
#include "platform/state/stream.h"
#include "playback/task_probe.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace eq_test {

using namespace std::chrono_literals;
using playback_testing::probe;

// How the next call of one operation ends.
struct Scripted {
    std::chrono::milliseconds delay{0};
    std::optional<std::string> failure{};
};

// Calls of one fake, each ending as scripted (at once and well when nothing is scripted).
class ScriptedCalls {
public:
    explicit ScriptedCalls(torvelina::ManualClock& clock) : clock_(clock) {}
    void script(const std::string& method, Scripted how) { script_[method].push_back(std::move(how)); }
    // Every call fails with this text while it is set.
    std::optional<std::string> failAll;

protected:
    QCoro::Task<> step(std::string method) {
        auto stepping = failureOf(std::move(method));
        const std::optional<std::string> failure = co_await std::move(stepping);
        if (failure) throw std::runtime_error(*failure);
    }
    // The same call for outputs that report failures as values: the failure's text, if any.
    QCoro::Task<std::optional<std::string>> failureOf(std::string method) {
        Scripted how;
        if (auto found = script_.find(method); found != script_.end() && !found->second.empty()) {
            how = found->second.front();
            found->second.pop_front();
        }
        if (how.delay.count() > 0) co_await clock_.delay(how.delay);
        if (how.failure) co_return how.failure;
        co_return std::optional<std::string>(failAll);  // a copy: see readIfExists below
    }

private:
    torvelina::ManualClock& clock_;
    std::map<std::string, std::deque<Scripted>> script_;
};

class FakeNativeEngine final : public torvelina::EqNativeEngine, public ScriptedCalls {
public:
    using Inputs = torvelina::native_audio::NativeDspInputs;
    struct Call {
        std::string method;
        std::optional<Inputs> inputs;
    };

    using ScriptedCalls::ScriptedCalls;

    QCoro::Task<torvelina::Result<void>> configureDynamicEq(Inputs inputs) override {
        return record("configureWindowsDynamicEq", std::move(inputs));
    }
    QCoro::Task<torvelina::Result<void>> enableSpectrumAnalyzer(Inputs inputs) override {
        return record("enableWindowsSpectrumAnalyzer", std::move(inputs));
    }
    QCoro::Task<torvelina::Result<void>> enableDynamicEq(Inputs inputs) override {
        return record("enableWindowsDynamicEq", std::move(inputs));
    }
    QCoro::Task<torvelina::Result<void>> disableDynamicEq() override {
        return record("disableWindowsDynamicEq", std::nullopt);
    }
    QCoro::Task<bool> canActivateNativeDspForCurrentSource() override { return answer(canActivate); }
    bool isDynamicEqActive() const override { return active; }
    torvelina::Stream<bool> dynamicEqActiveStream() const override {
        return states.stream()
            .map([](const torvelina::NativeState& s) { return s && s->dynamicEnabled; })
            .distinct();
    }
    torvelina::Stream<torvelina::NativeState> dynamicAudioStateStream() const override {
        return states.stream();
    }

    // A report of the native engine at a rate (none: the native path closed).
    void report(std::optional<qint64> rateHz, bool dynamicEnabled = false) {
        if (!rateHz) {
            states.add(nullptr);
            return;
        }
        auto state = std::make_shared<torvelina::native_audio::DynamicAudioState>();
        state->sampleRateHz = *rateHz;
        state->dynamicEnabled = dynamicEnabled;
        states.add(std::move(state));
    }
    std::vector<std::string> methods() const {
        std::vector<std::string> names;
        for (const Call& call : calls) names.push_back(call.method);
        return names;
    }
    const Inputs& lastInputs() const { return *calls.back().inputs; }

    std::vector<Call> calls;
    bool active = false;
    bool canActivate = true;
    torvelina::BehaviorSubject<torvelina::NativeState> states{torvelina::NativeState()};

private:
    QCoro::Task<torvelina::Result<void>> record(std::string method, std::optional<Inputs> inputs) {
        calls.push_back({method, std::move(inputs)});
        auto stepping = failureOf(method);
        const std::optional<std::string> failure = co_await std::move(stepping);
        if (failure) co_return torvelina::Error{*failure};
        co_return {};
    }
    static QCoro::Task<bool> answer(bool value) { co_return value; }
};

class FakeMediaPlayerFilter final : public torvelina::EqMediaPlayerFilter, public ScriptedCalls {
public:
    struct Call {
        QString filter;
        double gainDb;
    };
    using ScriptedCalls::ScriptedCalls;

    QCoro::Task<torvelina::Result<void>> setAudioFilter(QString filter, double gainDb) override {
        calls.push_back({filter, gainDb});
        auto stepping = failureOf("setAudioFilter");
        if (const std::optional<std::string> failure = co_await std::move(stepping))
            co_return torvelina::Result<void>::failure(*failure);
        co_return torvelina::Result<void>{};
    }
    std::vector<Call> calls;
};

class FakeDocumentStore final : public torvelina::EqDocumentStore, public ScriptedCalls {
public:
    using ScriptedCalls::ScriptedCalls;

    QCoro::Task<torvelina::Result<std::optional<torvelina::eq::EqDocument>>> readIfExists() override {
        using Read = torvelina::Result<std::optional<torvelina::eq::EqDocument>>;
        auto stepping = failureOf("readIfExists");
        if (const std::optional<std::string> failure = co_await std::move(stepping))
            co_return Read::failure(*failure);
        // A copy: g++ 12 moves from a named member in co_return.
        co_return Read(std::optional<torvelina::eq::EqDocument>(stored));
    }
    QCoro::Task<torvelina::Result<void>> saveDocument(torvelina::eq::EqDocument document) override {
        auto stepping = failureOf("saveDocument");
        if (const std::optional<std::string> failure = co_await std::move(stepping))
            co_return torvelina::Result<void>::failure(*failure);
        saves.push_back(document);
        stored = document;
        co_return torvelina::Result<void>();
    }
    std::optional<torvelina::eq::EqDocument> stored;
    std::vector<torvelina::eq::EqDocument> saves;
};

// The controller as the program makes it, over the fakes, English texts and a preferences file
// of its own. Set what is stored, then start().
class ControllerRig {
public:
    ControllerRig() {
        L10n::sync(lookupAppLocalizations(u"en").value());
        preferences = torvelina::PreferencesStore::load(dir.filePath(QStringLiteral("prefs.json")));
    }
    ~ControllerRig() {
        if (controller) controller->dispose();
    }

    // Creates the controller; with `waitForLoad`, runs until the start-up load has ended.
    torvelina::EqController& start(bool waitForLoad = true) {
        torvelina::EqController::Dependencies deps;
        deps.documents = documents;
        deps.mediaPlayer = mediaPlayer;
        if (withEngine) deps.engine = engine;
        if (withPreferences) {
            deps.preferences = preferences;
            deps.userPresets =
                userPresets ? userPresets : std::make_shared<torvelina::eq::UserEqPresetsStore>(preferences);
        }
        deps.clock = &clock;
        deps.hearingContour = hearingContour.stream();
        controller = torvelina::EqController::create(std::move(deps));
        if (waitForLoad) testing_support::runTask(controller->loaded());
        return *controller;
    }
    const torvelina::EqState& state() const { return controller->state(); }
    template <class T>
    T run(QCoro::Task<T> task) {
        return testing_support::runTask(std::move(task));
    }

    QTemporaryDir dir;
    torvelina::ManualClock clock;
    std::shared_ptr<torvelina::PreferencesStore> preferences;
    std::shared_ptr<torvelina::eq::UserEqPresetsStore> userPresets;  // none: a plain one
    std::shared_ptr<FakeNativeEngine> engine = std::make_shared<FakeNativeEngine>(clock);
    std::shared_ptr<FakeMediaPlayerFilter> mediaPlayer = std::make_shared<FakeMediaPlayerFilter>(clock);
    std::shared_ptr<FakeDocumentStore> documents = std::make_shared<FakeDocumentStore>(clock);
    // The player's hearing contour as the engine publishes it.
    torvelina::BehaviorSubject<std::map<int, double>> hearingContour{std::map<int, double>()};
    bool withEngine = true;
    bool withPreferences = true;
    std::shared_ptr<torvelina::EqController> controller;
};

}  // namespace eq_test
