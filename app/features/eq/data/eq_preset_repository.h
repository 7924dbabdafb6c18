#pragma once
// The desktop equalizer's presets on disk: one file per preset id in
// <XDG data folder>/TORVELINA AUDIO/presets/eq, written so that no crash or full disk loses one
// (see WindowsEqPresetFiles). The file work runs on a worker thread; operations on one id run
// one at a time in call order, a failed one does not block the next, and different ids do not
// wait for each other.

#include "app/features/windows/audio/eq/preset_file_system.h"
#include "app/features/windows/audio/eq/windows_eq_stored_preset.h"

#include "platform/state/serial_chain.h"

#include <QCoroTask>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace torvelina::eq {

class WindowsEqPresetRepository : public std::enable_shared_from_this<WindowsEqPresetRepository> {
public:
    using Clock = std::function<UtcMicros()>;
    // The desktop equalizer's own document.
    static constexpr const char* desktopDocumentId = "torvelina_fluid_nodes_v2";

    // The folder under the current user's XDG data folder (XDG_DATA_HOME, else
    // HOME/.local/share); fails ("Bad state: The XDG data folder is unavailable for EQ presets")
    // when neither is set. Creates nothing on disk.
    static Result<std::shared_ptr<WindowsEqPresetRepository>> forCurrentUser();
    static std::shared_ptr<WindowsEqPresetRepository> create(QString folder,
                                                             std::shared_ptr<PresetFileSystem> fileSystem,
                                                             Clock clock);

    // Throws at once (not through the task) ArgumentError naming presetId for an id that is not
    // 1-128 ASCII letters, digits, dots, underscores or hyphens starting with a letter or digit.
    // The saved preset, or the files' failure (see PresetErrorKind).
    QCoro::Task<Result<WindowsEqStoredPreset>> saveDocument(const WindowsEqDocument& document);
    // The desktop document, or none when its file does not exist.
    QCoro::Task<Result<std::optional<WindowsEqStoredPreset>>> readIfExists();

    const QString& folder() const { return folder_; }
    // Whether an operation on the id is queued or running.
    bool isLocked(const QString& id) const { return locks_.contains(id); }

    static bool isValidPresetId(const QString& id);

private:
    WindowsEqPresetRepository(QString folder, std::shared_ptr<PresetFileSystem> fileSystem, Clock clock);

    static QCoro::Task<Result<WindowsEqStoredPreset>> saveLocked(
        std::shared_ptr<WindowsEqPresetRepository> self, WindowsEqDocument document);
    static QCoro::Task<Result<std::optional<WindowsEqStoredPreset>>> readLocked(
        std::shared_ptr<WindowsEqPresetRepository> self, QString id);
    // Runs `step` after the id's earlier operations and releases the id's lock when idle.
    template <class Value, class Step, class Argument>
    static QCoro::Task<Value> runLocked(std::shared_ptr<WindowsEqPresetRepository> self, QString id,
                                        Step step, Argument argument);
    std::shared_ptr<SerialChain> lockFor(const QString& id);
    void releaseIfIdle(const QString& id, const std::shared_ptr<SerialChain>& chain);

    QString folder_;
    std::shared_ptr<PresetFileSystem> fs_;
    Clock clock_;
    QHash<QString, std::shared_ptr<SerialChain>> locks_;
};

}  // namespace torvelina::eq
