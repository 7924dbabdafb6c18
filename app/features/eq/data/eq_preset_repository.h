#pragma once
// The desktop equalizer's presets on disk: one file per preset id in
// <XDG data folder>/TORVELINA AUDIO/presets/eq, written so that no crash or full disk loses one
// (see EqPresetFiles). The file work runs on a worker thread; operations on one id run
// one at a time in call order, a failed one does not block the next, and different ids do not
// wait for each other.

#include "app/features/eq/data/eq_stored_preset.h"
#include "app/features/eq/data/preset_file_system.h"

#include "platform/state/serial_chain.h"

#include <QCoroTask>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace torvelina::eq {

class EqPresetRepository : public std::enable_shared_from_this<EqPresetRepository> {
public:
    using Clock = std::function<UtcMicros()>;
    // The desktop equalizer's own document.
    static constexpr const char* desktopDocumentId = "torvelina_fluid_nodes_v2";

    // The folder under the current user's XDG data folder (XDG_DATA_HOME, else
    // HOME/.local/share); fails ("Bad state: The XDG data folder is unavailable for EQ presets")
    // when neither is set. Creates nothing on disk.
    static Result<std::shared_ptr<EqPresetRepository>> forCurrentUser();
    static std::shared_ptr<EqPresetRepository> create(QString folder,
                                                      std::shared_ptr<PresetFileSystem> fileSystem,
                                                      Clock clock);

    // Throws at once (not through the task) ArgumentError naming presetId for an id that is not
    // 1-128 ASCII letters, digits, dots, underscores or hyphens starting with a letter or digit.
    // The saved preset, or the files' failure (see PresetErrorKind).
    QCoro::Task<Result<EqStoredPreset>> saveDocument(const EqDocument& document);
    // The desktop document, or none when its file does not exist.
    QCoro::Task<Result<std::optional<EqStoredPreset>>> readIfExists();

    const QString& folder() const { return folder_; }
    // Whether an operation on the id is queued or running.
    bool isLocked(const QString& id) const { return locks_.contains(id); }

    static bool isValidPresetId(const QString& id);

private:
    EqPresetRepository(QString folder, std::shared_ptr<PresetFileSystem> fileSystem, Clock clock);

    static QCoro::Task<Result<EqStoredPreset>> saveLocked(std::shared_ptr<EqPresetRepository> self,
                                                          EqDocument document);
    static QCoro::Task<Result<std::optional<EqStoredPreset>>> readLocked(
        std::shared_ptr<EqPresetRepository> self, QString id);
    // Runs `step` after the id's earlier operations and releases the id's lock when idle.
    template <class Value, class Step, class Argument>
    static QCoro::Task<Value> runLocked(std::shared_ptr<EqPresetRepository> self, QString id, Step step,
                                        Argument argument);
    std::shared_ptr<SerialChain> lockFor(const QString& id);
    void releaseIfIdle(const QString& id, const std::shared_ptr<SerialChain>& chain);

    QString folder_;
    std::shared_ptr<PresetFileSystem> fs_;
    Clock clock_;
    QHash<QString, std::shared_ptr<SerialChain>> locks_;
};

}  // namespace torvelina::eq
