/*
 * Gives each operation on a preset id its turn and runs the file work in the background. A public
 * call starts a coroutine that takes the id's SerialChain from locks_, queues its step there, and
 * drops the chain once it is idle. The step reads the clock, builds a short-lived EqPresetFiles
 * and hands a copy to a background job. locks_ has no mutex, so the calls and their resumptions
 * belong on one thread.
 */
#include "app/features/eq/data/eq_preset_repository.h"

#include "app/core/utils/background_task.h"
#include "app/core/utils/value_errors.h"
#include "app/features/eq/data/eq_preset_files.h"

#include <QDir>

namespace torvelina::eq {

namespace {

bool isIdCharacter(QChar c, bool first) {
    const char16_t u = c.unicode();
    const bool alphanumeric =
        (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
    return alphanumeric || (!first && (u == u'.' || u == u'_' || u == u'-'));
}

QString xdgDataFolder() {
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME").trimmed();
    // A relative XDG_DATA_HOME is ignored, as the XDG specification asks, and HOME is used
    // instead; an empty result means that neither gives a folder.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
    const QString home = qEnvironmentVariable("HOME").trimmed();
    if (home.isEmpty()) return {};
    return home + QStringLiteral("/.local/share");
}

}  // namespace

bool EqPresetRepository::isValidPresetId(const QString& id) {
    // These limits also guard the file path built from the id: "a.b" passes, while "a/b" and "..",
    // which could lead out of the folder, fail.
    if (id.isEmpty() || id.size() > 128) return false;
    for (qsizetype i = 0; i < id.size(); ++i)
        if (!isIdCharacter(id[i], i == 0)) return false;
    return true;
}

Result<std::shared_ptr<EqPresetRepository>> EqPresetRepository::forCurrentUser() {
    const QString data = xdgDataFolder();
    if (data.isEmpty())
        return stateErrorOf(QStringLiteral("The XDG data folder is unavailable for EQ presets"));
    return create(data + QStringLiteral("/TORVELINA AUDIO/presets/eq"),
                  std::make_shared<PosixPresetFileSystem>(), utcNow);
}

std::shared_ptr<EqPresetRepository> EqPresetRepository::create(QString folder,
                                                               std::shared_ptr<PresetFileSystem> fileSystem,
                                                               Clock clock) {
    // The constructor is private, so std::make_shared cannot reach it; the object must live in a
    // shared_ptr because the operations call shared_from_this().
    return std::shared_ptr<EqPresetRepository>(
        new EqPresetRepository(std::move(folder), std::move(fileSystem), std::move(clock)));
}

EqPresetRepository::EqPresetRepository(QString folder, std::shared_ptr<PresetFileSystem> fileSystem,
                                       Clock clock)
    : folder_(std::move(folder)), fs_(std::move(fileSystem)), clock_(std::move(clock)) {}

std::shared_ptr<SerialChain> EqPresetRepository::lockFor(const QString& id) {
    std::shared_ptr<SerialChain>& chain = locks_[id];
    if (!chain) chain = std::make_shared<SerialChain>();
    return chain;
}

void EqPresetRepository::releaseIfIdle(const QString& id, const std::shared_ptr<SerialChain>& chain) {
    // The map may already hold a newer chain for this id, if this one was dropped and another call
    // came in. Removing that one would let two operations on the id overlap.
    if (chain->idle() && locks_.value(id) == chain) locks_.remove(id);
}

QCoro::Task<Result<EqStoredPreset>> EqPresetRepository::saveDocument(const EqDocument& document) {
    // This method is no coroutine itself, so the throw reaches the caller directly, and the
    // document is copied into saveLocked's parameter during the call; the caller's reference need
    // not outlive it.
    if (!isValidPresetId(document.presetId()))
        throw ArgumentError::text(
            document.presetId(), QStringLiteral("presetId"),
            QStringLiteral("Use 1-128 ASCII letters, digits, dots, underscores or hyphens"));
    return saveLocked(shared_from_this(), document);
}

QCoro::Task<Result<std::optional<EqStoredPreset>>> EqPresetRepository::readIfExists() {
    return readLocked(shared_from_this(), QString::fromLatin1(desktopDocumentId));
}

template <class Value, class Step, class Argument>
QCoro::Task<Value> EqPresetRepository::runLocked(std::shared_ptr<EqPresetRepository> self, QString id,
                                                 Step step, Argument argument) {
    const std::shared_ptr<SerialChain> chain = self->lockFor(id);
    // The file steps answer every failure (a full disk, a damaged file) as a value.
    Value outcome = co_await chain->run(step, self, std::move(argument));
    self->releaseIfIdle(id, chain);
    co_return outcome;
}

QCoro::Task<Result<EqStoredPreset>> EqPresetRepository::saveLocked(std::shared_ptr<EqPresetRepository> self,
                                                                   EqDocument document) {
    // The lambda captures nothing: captures live in the lambda object, not in the coroutine's
    // frame, while by-value parameters are kept in the frame and outlast a suspension.
    const auto step = [](std::shared_ptr<EqPresetRepository> repository,
                         EqDocument toSave) -> QCoro::Task<Result<EqStoredPreset>> {
        EqPresetFiles files(repository->folder_, repository->fs_);
        // The clock is read when the save's turn comes, not when it was queued.
        const UtcMicros now = repository->clock_();
        // A named job, not a temporary inside the co_await expression.
        auto job = [files, toSave, now] { return files.save(toSave, now); };
        Result<EqStoredPreset> saved = co_await runInBackground(std::move(job));
        co_return saved;
    };
    // Copied before the call because the document is moved in the same argument list.
    const QString id = document.presetId();
    return runLocked<Result<EqStoredPreset>>(std::move(self), id, step, std::move(document));
}

QCoro::Task<Result<std::optional<EqStoredPreset>>> EqPresetRepository::readLocked(
    std::shared_ptr<EqPresetRepository> self, QString id) {
    const auto step = [](std::shared_ptr<EqPresetRepository> repository,
                         QString presetId) -> QCoro::Task<Result<std::optional<EqStoredPreset>>> {
        EqPresetFiles files(repository->folder_, repository->fs_);
        const UtcMicros now = repository->clock_();
        auto job = [files, presetId, now] { return files.readIfExists(presetId, now); };
        Result<std::optional<EqStoredPreset>> read = co_await runInBackground(std::move(job));
        co_return read;
    };
    return runLocked<Result<std::optional<EqStoredPreset>>>(std::move(self), id, step, id);
}

}  // namespace torvelina::eq
